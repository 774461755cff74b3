#pragma once

// The Windows layer's dialog window: a dialog Windows builds from a
// template resource, which knows its controls, their texts and the system's
// messages, and no policy.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform_layer/native_window.h"
#include "ui/platform/picture.h"
#include "platform_layer/system_menu.h"
#include "ui/platform/screen_rect.h"

struct HBITMAP__;

namespace terrafold::platform {

// The command numbers of the OK and Cancel actions.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

// A dialog made by the system's dialog manager from the program's template
// resource: controls, font, dialog units, tab order, keyboard handling
// (Enter, Escape, Tab) and the system menu are Windows' own. This class adds
// Enter on a push button pressing that button however the focus came to it,
// and hands what the user does to the dialog above through the hooks at the
// end.
class DialogWindow {
public:
    // `owner` takes no input while the dialog runs modally.
    DialogWindow(int templateId, DialogWindow* owner);
    virtual ~DialogWindow();
    DialogWindow(const DialogWindow&) = delete;
    DialogWindow& operator=(const DialogWindow&) = delete;

    // Shows the dialog and runs it until it closes; the code it closed with,
    // or -1 when the template could not be made into a window.
    std::intptr_t DoModal();
    // Makes the window without running it (tests drive it themselves); it
    // is destroyed when it closes or with this object. Null on failure.
    HWND__* Create();
    // Closes the dialog with the code of the OK (kIdOk) or the Cancel
    // (kIdCancel) action.
    void EndDialog(int commandId);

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
    // choice changed from the program is told as one the user made.
    void addComboItem(int id, const std::string& text);
    int comboSelection(int id) const;
    void setComboSelection(int id, int index);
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

    // Where the window, its owner and the work area of its monitor are,
    // frames included, and the move of the window to a place.
    ScreenRect windowPlace() const;
    std::optional<ScreenRect> ownerPlace() const;
    ScreenRect workArea() const;
    void moveWindowTo(ScreenPoint place);

protected:
    // WM_INITDIALOG, once the system menu exists. True: focus the first tab stop.
    virtual bool OnInit() = 0;
    // A push button clicked, or Enter or Escape as the button they press.
    virtual void OnButtonClicked(int id) = 0;
    // Another item chosen in combo box `id`.
    virtual void OnSelectionChanged(int id) = 0;
    // The close box, Alt+F4, the system menu's Close.
    virtual void OnCloseBox() = 0;
    // A system menu command; false: not handled, and it goes on to the
    // system, which closes the dialog on Close, moves it on Move.
    virtual bool OnSystemCommand(unsigned commandId, long parameter) = 0;
    // The template asks to be centred (DS_CENTER): after OnInit, once the
    // window's size and contents are final.
    virtual void PlaceCentred() = 0;

private:
    friend struct DialogProcedure;
    std::intptr_t handleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
    bool initialise();
    void runPostedTasks();
    void takeOwnBitmap(int id, HBITMAP__* bitmap);
    int buttonEnterPresses() const;
    HWND__* item(int id) const;

    int templateId_;
    DialogWindow* owner_;
    HWND__* window_ = nullptr;
    bool modal_ = false;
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
