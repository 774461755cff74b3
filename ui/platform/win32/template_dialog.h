#pragma once

// A dialog built by Windows from a template resource, with its commands
// dispatched by control number and its data exchange.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ui/platform/native_window.h"
#include "ui/platform/picture.h"
#include "ui/platform/win32/system_menu.h"

struct HBITMAP__;

namespace terrafold::platform {

class DataExchange;
class MessageBoxes;

// The command numbers of the OK and Cancel actions: a button with one of
// them runs OnOK or OnCancel unless the dialog handles it itself.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

// A dialog made by the system's dialog manager from the program's template
// resource: controls, font, dialog units, tab order, keyboard handling
// (Enter, Escape, Tab) and the system menu are Windows' own. This class adds
// the data exchange, the click handlers by control number, centring over the
// owner, the system commands, and Enter on a push button pressing that
// button however the focus came to it.
class TemplateDialog {
public:
    // `messageBoxes` shows the refusals of the data exchange; `owner` takes
    // no input while the dialog runs modally.
    TemplateDialog(int templateId, MessageBoxes& messageBoxes, TemplateDialog* owner = nullptr);
    virtual ~TemplateDialog();
    TemplateDialog(const TemplateDialog&) = delete;
    TemplateDialog& operator=(const TemplateDialog&) = delete;

    // Shows the dialog and runs it until it closes; the code it closed with,
    // or -1 when the template could not be made into a window.
    std::intptr_t DoModal();
    // Makes the window without running it (tests drive it themselves); it
    // is destroyed when it closes or with this object. Null on failure.
    HWND__* Create();

    // Runs DoDataExchange: taking the controls' values in when
    // `saveAndValidate`, else showing the values. False when a field was refused.
    bool UpdateData(bool saveAndValidate = true);

    // The dialog's window while it exists, else null.
    HWND__* hwnd() const { return window_; }
    // The window the desktop services are handed.
    NativeWindow& nativeWindow() { return *window_; }

    // The text of edit `id` in UTF-8, and its replacement.
    std::string itemText(int id) const;
    void setItemText(int id, const std::string& text);
    bool isItemChecked(int id) const;
    void setItemChecked(int id, bool checked);
    // Focuses edit `id` with its whole text selected.
    void focusAndSelectItem(int id);
    // Icon resource `id` as the window's big and small icon.
    void setIconResource(int id);

    // Any control: whether it takes input, and the focus.
    void enableItem(int id, bool enabled);
    bool isItemEnabled(int id) const;
    void focusItem(int id);
    // A label's text (UTF-8), lines split at '\n'.
    void setLabelText(int id, const std::string& text);
    std::string labelText(int id) const;
    // List box `id`: its lines, added at the end and removed by position,
    // and the positions selected, in order.
    void addListItem(int id, const std::string& text);
    void removeListItem(int id, int index);
    int listItemCount(int id) const;
    std::string listItemText(int id, int index) const;
    std::vector<int> selectedListItems(int id) const;
    // Combo box `id`: its choices, and the position of the one chosen. A
    // choice changed from the program is handled as one the user made.
    void addComboItem(int id, const std::string& text);
    int comboSelection(int id) const;
    void setComboSelection(int id, int index);
    // Called whenever the user chooses another item of combo box `id`.
    void onSelectionChanged(int id, std::function<void()> handler);
    // Progress bar `id`, from 0 to 1000.
    void setProgress(int id, int perMille);
    int progress(int id) const;
    // Picture control `id`: the picture scaled to fit the control, its
    // proportions kept; an empty one clears it.
    void setPicture(int id, const Picture& picture);

    // Runs `task` on the dialog's own thread, after the messages before it;
    // any thread may call it. A task still waiting when the dialog is
    // destroyed is dropped.
    void postToDialog(std::function<void()> task);

    // The system menu, or null when the template has none.
    SystemMenu* GetSystemMenu() const { return systemMenu_.get(); }

protected:
    virtual void DoDataExchange(DataExchange& exchange);
    // One exchange from the variables to the controls. True: focus the first
    // tab stop.
    virtual bool OnInitDialog();
    // Takes the controls in and closes only when nothing was refused.
    virtual void OnOK();
    // Closes without any exchange.
    virtual void OnCancel();
    // The close box, Alt+F4, the system menu's Close; runs what Cancel runs.
    virtual void OnClose();
    // A system menu command. Commands a dialog does not handle go on to the
    // system, which closes the dialog on Close, moves it on Move.
    virtual void OnSysCommand(unsigned commandId, long parameter);

    // Routes clicks of the push button `id` to `handler`.
    void onClicked(int id, std::function<void()> handler);
    // Closes the dialog with `result`.
    void EndDialog(std::intptr_t result);

private:
    friend struct DialogProcedure;
    std::intptr_t handleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
    bool initialise();
    void clicked(int id);
    void selectionChanged(int id);
    void runPostedTasks();
    void takeOwnBitmap(int id, HBITMAP__* bitmap);
    int buttonEnterPresses() const;
    void centreOverOwner();
    HWND__* item(int id) const;

    int templateId_;
    MessageBoxes& messageBoxes_;
    TemplateDialog* owner_;
    HWND__* window_ = nullptr;
    bool modal_ = false;
    bool passSysCommandOn_ = false;
    std::map<int, std::function<void()>> clickHandlers_;
    std::map<int, std::function<void()>> selectionHandlers_;
    // The bitmaps the picture controls show: a static control does not
    // free the one it is given.
    std::map<int, HBITMAP__*> pictures_;
    std::unique_ptr<SystemMenu> systemMenu_;
    std::mutex postedMutex_;
    std::deque<std::function<void()>> posted_;
    // The window tasks are posted to, read by other threads.
    std::atomic<HWND__*> postTarget_ = nullptr;
};

}  // namespace terrafold::platform
