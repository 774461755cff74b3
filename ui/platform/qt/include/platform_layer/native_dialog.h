#pragma once

// The Linux layer's side of a dialog window: a Qt dialog built from a
// template, its controls, keyboard, frame and system menu.

#include <QDialog>
#include <map>
#include <memory>
#include <vector>

#include "ui/platform/dialog_events.h"
#include "ui/platform/qt/dialog_template.h"
#include "ui/platform/qt/dialog_units.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;

namespace terrafold::platform {

class DialogWindow;
class SystemMenu;

// A dialog built from its template: the controls at their places in dialog
// units of the template's font, in tab order, with its keyboard handling
// and its system menu; what the user does reaches the dialog above through
// the DialogEvents hooks. DialogWindow's items are written over it in
// dialog_window.cpp.
//
// Keyboard: Enter on a push button clicks it; Enter anywhere else clicks the
// default push button, or OK when there is none. Escape is Cancel's click.
class NativeDialog : public QDialog, public DialogEvents {
    Q_OBJECT

public:
    // `owner` takes no input while the dialog runs modally.
    NativeDialog(int templateId, NativeDialog* owner);
    ~NativeDialog() override;

    // The control numbered `id`, or null.
    QWidget* control(int id) const;
    // Every control, numbered or not, in template order.
    const std::vector<QWidget*>& controls() const { return controls_; }

    const DialogUnits& units() const { return units_; }

    // The first show of the window runs OnInit before the window appears,
    // then has it centred when the template asks so (position 0,0) and gives
    // the focus to the first tab stop if OnInit asks so.
    void setVisible(bool visible) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void reject() override;

private:
    friend class DialogWindow;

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
