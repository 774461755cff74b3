#pragma once

// A dialog built by Windows from a template resource, with its commands
// dispatched by control number and its data exchange.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "ui/platform/native_window.h"
#include "ui/platform/win32/system_menu.h"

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
    std::unique_ptr<SystemMenu> systemMenu_;
};

}  // namespace terrafold::platform
