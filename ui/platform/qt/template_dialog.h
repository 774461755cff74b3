#pragma once

// A dialog built from a template, with its commands dispatched by control
// number and its data exchange.

#include <QDialog>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/platform/native_window.h"
#include "ui/platform/picture.h"
#include "ui/platform/qt/dialog_template.h"
#include "ui/platform/qt/dialog_units.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;

namespace terrafold::platform {

class DataExchange;
class MessageBoxes;
class SystemMenu;

// The command numbers of the OK and Cancel actions: a button with one of
// them runs OnOK or OnCancel unless the dialog handles it itself.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

// A dialog built from its template: the controls at their places in dialog
// units of the template's font, in tab order, with the dialog's data
// exchange, its keyboard handling and its system menu.
//
// Keyboard: Enter on a push button clicks it; Enter anywhere else clicks the
// default push button, or runs OnOK when there is none. Escape and the close
// box run OnCancel.
class TemplateDialog : public QDialog {
    Q_OBJECT

public:
    // `messageBoxes` shows the refusals of the data exchange; `owner` takes
    // no input while the dialog runs modally.
    TemplateDialog(int templateId, MessageBoxes& messageBoxes, TemplateDialog* owner = nullptr);
    ~TemplateDialog() override;

    // Shows the dialog and runs it until it closes; the code it closed with.
    int DoModal();

    // Runs DoDataExchange: taking the controls' values in when
    // `saveAndValidate`, else showing the values. False when a field was refused.
    bool UpdateData(bool saveAndValidate = true);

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
    // Combo box `id`: its choices, and the position of the one chosen.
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

    // The first show of the window runs OnInitDialog before the window
    // appears, then centres it when the template asks so (position 0,0) and
    // gives the focus to the first tab stop if OnInitDialog asks so. The
    // window is centred again, frame included, once its frame is known.
    void setVisible(bool visible) override;

protected:
    virtual void DoDataExchange(DataExchange& exchange);
    // One exchange from the variables to the controls. True: focus the first
    // tab stop.
    virtual bool OnInitDialog();
    // Takes the controls in and closes only when nothing was refused.
    virtual void OnOK();
    // Closes without any exchange.
    virtual void OnCancel();
    // The close box, Alt+F4, the window manager's Close; runs OnCancel.
    virtual void OnClose();
    // A system menu command; Close closes the dialog as the close box does.
    virtual void OnSysCommand(unsigned commandId, long parameter);

    // Routes clicks of the push button `id` to `handler`.
    void onClicked(int id, std::function<void()> handler);

    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void reject() override;

private:
    void createControls();
    QWidget* createControl(const ControlTemplate& control);
    void chainTabStops();
    void clicked(int id);
    void centreOverOwner();
    QWidget* firstTabStop() const;
    QLineEdit& editItem(int id) const;
    QCheckBox& checkBoxItem(int id) const;
    template <typename Widget>
    Widget& item(int id, const char* kind) const;

    DialogTemplate template_;
    MessageBoxes& messageBoxes_;
    DialogUnits units_;
    std::vector<QWidget*> controls_;
    std::map<int, QWidget*> controlsById_;
    std::map<int, std::function<void()>> clickHandlers_;
    std::unique_ptr<SystemMenu> systemMenu_;
    bool initialised_ = false;
    bool centredWithoutFrame_ = false;  // centred before the window manager framed the window
};

}  // namespace terrafold::platform
