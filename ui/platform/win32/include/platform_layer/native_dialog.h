#pragma once

// The Windows layer's side of a dialog window: a dialog Windows builds from
// a template resource, and its messages.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "platform_layer/system_menu.h"
#include "ui/platform/dialog_events.h"

struct HBITMAP__;
struct HWND__;

namespace terrafold::platform {

class DialogWindow;

// A dialog made by the system's dialog manager from the program's template
// resource: controls, font, dialog units, tab order, keyboard handling
// (Enter, Escape, Tab) and the system menu are Windows' own. This class adds
// Enter on a push button pressing that button however the focus came to it,
// and hands what the user does to the dialog above through the DialogEvents
// hooks. DialogWindow's items are written over it in dialog_window.cpp.
class NativeDialog : public DialogEvents {
public:
    // `owner` takes no input while the dialog runs modally.
    NativeDialog(int templateId, NativeDialog* owner);
    ~NativeDialog() override;
    NativeDialog(const NativeDialog&) = delete;
    NativeDialog& operator=(const NativeDialog&) = delete;

    // Makes the window without running it (tests drive it themselves); it
    // is destroyed when it closes or with this object. Null on failure.
    HWND__* Create();

    // The dialog's window while it exists, else null.
    HWND__* hwnd() const { return window_; }

private:
    friend class DialogWindow;
    friend struct DialogProcedure;
    std::intptr_t handleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
    bool initialise();
    void runPostedTasks();
    void takeOwnBitmap(int id, HBITMAP__* bitmap);
    int buttonEnterPresses() const;
    HWND__* item(int id) const;

    int templateId_;
    NativeDialog* owner_;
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
