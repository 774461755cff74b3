#pragma once

// The Linux layer's dialog window: a Qt dialog built from a template, which
// knows its controls, their texts and the system's events, and no policy.

#include <QDialog>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform_layer/native_window.h"
#include "ui/platform/picture.h"
#include "ui/platform/qt/dialog_template.h"
#include "ui/platform/qt/dialog_units.h"
#include "ui/platform/screen_rect.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;

namespace terrafold::platform {

class SystemMenu;

// The command numbers of the OK and Cancel actions.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

// A dialog built from its template: the controls at their places in dialog
// units of the template's font, in tab order, with its keyboard handling
// and its system menu. What the user does reaches the dialog above through
// the hooks at the end.
//
// Keyboard: Enter on a push button clicks it; Enter anywhere else clicks the
// default push button, or OK when there is none. Escape is Cancel's click.
class DialogWindow : public QDialog {
    Q_OBJECT

public:
    // `owner` takes no input while the dialog runs modally.
    DialogWindow(int templateId, DialogWindow* owner);
    ~DialogWindow() override;

    // Shows the dialog and runs it until it closes; the code it closed with
    // (QDialog::Accepted after OK, QDialog::Rejected after Cancel).
    std::intptr_t DoModal();
    // Closes the dialog as the OK (kIdOk) or the Cancel (kIdCancel) action does.
    void EndDialog(int commandId);

    // The window the desktop services are handed.
    NativeWindow& nativeWindow() { return *this; }

    // The text of edit `id` in UTF-8, and its replacement, shown from its
    // first character.
    std::string itemText(int id) const;
    void setItemText(int id, const std::string& text);
    bool isItemChecked(int id) const;
    void setItemChecked(int id, bool checked);
    // Focuses edit `id` with its whole text selected.
    void focusAndSelectItem(int id);
    // Icon resource `id` as the window's icon.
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

    // Runs `task` on the dialog's own thread, after the events before it;
    // any thread may call it. A task still waiting when the dialog is
    // destroyed is dropped.
    void postToDialog(std::function<void()> task);

    // The control numbered `id`, or null.
    QWidget* control(int id) const;
    // Every control, numbered or not, in template order.
    const std::vector<QWidget*>& controls() const { return controls_; }

    const DialogUnits& units() const { return units_; }

    // The copy of the system menu, or null when the template has none.
    SystemMenu* GetSystemMenu() const { return systemMenu_.get(); }

    // The first show of the window runs OnInit before the window appears,
    // then has it centred when the template asks so (position 0,0) and gives
    // the focus to the first tab stop if OnInit asks so.
    void setVisible(bool visible) override;

    // Where the window, its owner and the work area of its screen are, frames
    // included as far as the window manager has told them, and the move of
    // the window's frame to a place.
    ScreenRect windowPlace() const;
    std::optional<ScreenRect> ownerPlace() const;
    ScreenRect workArea() const;
    void moveWindowTo(ScreenPoint place);

protected:
    // Before the window first appears. True: focus the first tab stop.
    virtual bool OnInit() = 0;
    // A push button clicked, or Enter or Escape as the button they click.
    virtual void OnButtonClicked(int id) = 0;
    // Another item chosen in combo box `id`.
    virtual void OnSelectionChanged(int id) = 0;
    // The close box, Alt+F4, the window manager's Close.
    virtual void OnCloseBox() = 0;
    // A system menu command; false: not handled, and Close closes the window.
    virtual bool OnSystemCommand(unsigned commandId, long parameter) = 0;
    // The template asks to be centred: after OnInit, and again once the
    // window manager has framed the window.
    virtual void PlaceCentred() = 0;

    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void reject() override;

private:
    void createControls();
    QWidget* createControl(const ControlTemplate& control);
    void chainTabStops();
    QWidget* firstTabStop() const;
    QLineEdit& editItem(int id) const;
    QCheckBox& checkBoxItem(int id) const;
    template <typename Widget>
    Widget& item(int id, const char* kind) const;

    DialogTemplate template_;
    DialogUnits units_;
    std::vector<QWidget*> controls_;
    std::map<int, QWidget*> controlsById_;
    std::unique_ptr<SystemMenu> systemMenu_;
    bool initialised_ = false;
    bool centredWithoutFrame_ = false;  // centred before the window manager framed the window
};

}  // namespace terrafold::platform
