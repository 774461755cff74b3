#pragma once

// What the system tells a dialog window, as both platform layers tell it to
// the dialog above them.

namespace terrafold::platform {

// The command numbers of the OK and Cancel actions.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

// The hooks a platform layer's dialog calls as the system's events come;
// the dialog above implements them, so the layer itself holds no policy.
class DialogEvents {
public:
    virtual ~DialogEvents() = default;

protected:
    // Once the controls and the system menu exist, before the window first
    // appears. True: focus the first tab stop.
    virtual bool OnInit() = 0;
    // A push button clicked, or Enter and Escape as the button they press:
    // Enter presses the push button with the focus, else the default push
    // button, else OK; Escape presses Cancel.
    virtual void OnButtonClicked(int id) = 0;
    // Another item chosen in combo box `id`, by the user or the program.
    virtual void OnSelectionChanged(int id) = 0;
    // The close box, Alt+F4, the window manager's Close.
    virtual void OnCloseBox() = 0;
    // A system menu command; false: not handled, and the system does what it
    // does with it (Close closes the window).
    virtual bool OnSystemCommand(unsigned commandId, long parameter) = 0;
    // The template asks to be centred: after OnInit, once the window's size
    // and contents are final, and again where the system frames the window
    // only once it is shown.
    virtual void PlaceCentred() = 0;
};

}  // namespace terrafold::platform
