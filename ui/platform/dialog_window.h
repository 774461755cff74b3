#pragma once

// A dialog's window built from its template, as every platform layer offers
// it: items by control number, their texts and states, and the window's
// place. The layer's NativeDialog holds the system's side.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform_layer/native_dialog.h"
#include "platform_layer/native_window.h"
#include "platform_layer/system_menu.h"
#include "ui/platform/dialog_events.h"
#include "ui/platform/picture.h"
#include "ui/platform/screen_rect.h"

namespace terrafold::platform {

// A control the dialog names that its template lacks is a fault of the
// build: the program stops, naming it.
class DialogWindow : public NativeDialog {
public:
    // `owner` takes no input while the dialog runs modally.
    DialogWindow(int templateId, DialogWindow* owner) : NativeDialog(templateId, owner) {}

    // Shows the dialog and runs it until it closes; the code it closed with:
    // kIdOk after OK, the system's own code for Cancel after Cancel (0 with
    // Qt, kIdCancel on Windows), -1 where the system could not make the
    // template into a window.
    std::intptr_t DoModal();
    // Closes the dialog as the OK (kIdOk) or the Cancel (kIdCancel) action does.
    void EndDialog(int commandId);

    // The window the desktop services are handed.
    NativeWindow& nativeWindow();

    // The text of edit `id` in UTF-8, and its replacement, shown from its
    // first character.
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
    // A label's text (UTF-8), lines split at '\n', wrapped between words.
    void setLabelText(int id, const std::string& text);
    std::string labelText(int id) const;
    // List box `id`: its lines, added at the end and removed by position,
    // and the positions selected, in order.
    void addListItem(int id, const std::string& text);
    void removeListItem(int id, int index);
    int listItemCount(int id) const;
    std::string listItemText(int id, int index) const;
    std::vector<int> selectedListItems(int id) const;
    // Combo box `id`: its choices, the first added chosen, and the position
    // of the one chosen. A choice changed from the program is told as one
    // the user made.
    void addComboItem(int id, const std::string& text);
    int comboSelection(int id) const;
    void setComboSelection(int id, int index);
    // Progress bar `id`, from 0 to 1000.
    void setProgress(int id, int perMille);
    int progress(int id) const;
    // Picture control `id`: the picture scaled to fit the control, its
    // proportions kept, each sample a sharp square; an empty one clears it.
    void setPicture(int id, const Picture& picture);

    // Runs `task` on the dialog's own thread, after the events before it;
    // any thread may call it. A task still waiting when the dialog is
    // destroyed is dropped.
    void postToDialog(std::function<void()> task);

    // The system menu, or null when the template has none.
    SystemMenu* GetSystemMenu() const;

    // Where the window, its owner and the work area of its screen are, frames
    // included as far as the system knows them, and the move of the window's
    // frame to a place.
    ScreenRect windowPlace() const;
    std::optional<ScreenRect> ownerPlace() const;
    ScreenRect workArea() const;
    void moveWindowTo(ScreenPoint place);
};

}  // namespace terrafold::platform
