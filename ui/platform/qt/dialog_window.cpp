#include "ui/platform/dialog_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMoveEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include "platform_layer/system_menu.h"
#include "ui/platform/qt/resources.h"
#include "ui/platform/system_commands.h"

namespace terrafold::platform {
namespace {

// The templates name "MS Sans Serif", which Linux does not have: the
// system's sans-serif at the template's size takes its place, and the dialog
// units follow whatever font that turns out to be.
QFont dialogFont(const DialogTemplate& dialog)
{
    QFont font(QStringLiteral("sans-serif"), dialog.fontPoints);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

// A template with its own task-bar entry is a top-level window of its own;
// any other dialog stays with its owner.
Qt::WindowFlags windowFlagsFor(const DialogTemplate& dialog)
{
    Qt::WindowFlags flags = dialog.applicationWindow ? Qt::Window : Qt::Dialog;
    flags |= Qt::CustomizeWindowHint;
    if (dialog.hasCaption) flags |= Qt::WindowTitleHint;
    if (dialog.hasSystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (dialog.hasMinimizeBox) flags |= Qt::WindowMinimizeButtonHint;
    if (dialog.hasMaximizeBox) flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

QPushButton* pushButton(const ControlTemplate& control, QWidget& parent)
{
    auto* button = new QPushButton(control.text, &parent);
    // A focused button must not turn into the default one: Enter in a field
    // runs the OK action, never the button last visited.
    button->setAutoDefault(false);
    button->setDefault(control.kind == ControlKind::defaultPushButton);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

QLabel* label(const ControlTemplate& control, QWidget& parent)
{
    auto* text = new QLabel(control.text, &parent);
    text->setTextFormat(Qt::PlainText);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return text;
}

QLineEdit* edit(const ControlTemplate& control, QWidget& parent)
{
    auto* field = new QLineEdit(control.text, &parent);
    field->setFocusPolicy(Qt::StrongFocus);
    return field;
}

QCheckBox* checkBox(const ControlTemplate& control, QWidget& parent)
{
    auto* box = new QCheckBox(control.text, &parent);
    box->setFocusPolicy(Qt::StrongFocus);
    return box;
}

QLabel* icon(const ControlTemplate& control, QWidget& parent)
{
    auto* picture = new QLabel(&parent);
    picture->setPixmap(loadIconImage(control.text.toInt()));
    return picture;
}

QListWidget* listBox(QWidget& parent)
{
    auto* list = new QListWidget(&parent);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setFocusPolicy(Qt::StrongFocus);
    return list;
}

QComboBox* comboBox(QWidget& parent)
{
    auto* choices = new QComboBox(&parent);
    choices->setFocusPolicy(Qt::StrongFocus);
    return choices;
}

QProgressBar* progressBar(QWidget& parent)
{
    auto* bar = new QProgressBar(&parent);
    bar->setRange(0, 1000);
    bar->setValue(0);
    bar->setTextVisible(false);
    return bar;
}

QLabel* picture(QWidget& parent)
{
    auto* frame = new QLabel(&parent);
    frame->setAlignment(Qt::AlignCenter);
    return frame;
}

}  // namespace

NativeDialog::NativeDialog(int templateId, NativeDialog* owner)
    : QDialog(owner),
      template_(loadDialogTemplate(templateId)),
      units_(DialogUnits::ofFont(dialogFont(template_)))
{
    setFont(dialogFont(template_));
    setWindowTitle(template_.caption);
    setWindowFlags(windowFlagsFor(template_));
    // A modal frame cannot be resized; a position of 0,0 leaves the dialog
    // to be centred over its owner, or on the screen when it has none.
    setFixedSize(units_.toPixels(template_.rect.size()));
    createControls();
    chainTabStops();
    if (template_.hasSystemMenu) {
        systemMenu_ = std::make_unique<SystemMenu>(*this, [this](unsigned id) {
            if (!OnSystemCommand(id, 0) && (id & kSystemCommandMask) == kScClose) close();
        });
    }
}

NativeDialog::~NativeDialog() = default;

std::intptr_t DialogWindow::DoModal() { return exec(); }

NativeWindow& DialogWindow::nativeWindow() { return *this; }

SystemMenu* DialogWindow::GetSystemMenu() const { return systemMenu_.get(); }

// What QDialog's own accept and reject do, not the reject that stands for
// the close box.
void DialogWindow::EndDialog(int commandId) { done(commandId == kIdOk ? QDialog::Accepted : QDialog::Rejected); }

QWidget* NativeDialog::control(int id) const
{
    auto found = controlsById_.find(id);
    return found == controlsById_.end() ? nullptr : found->second;
}

QLineEdit& NativeDialog::editItem(int id) const
{
    auto* field = qobject_cast<QLineEdit*>(control(id));
    if (!field) qFatal("control %d is not an edit", id);
    return *field;
}

QCheckBox& NativeDialog::checkBoxItem(int id) const
{
    auto* box = qobject_cast<QCheckBox*>(control(id));
    if (!box) qFatal("control %d is not a check box", id);
    return *box;
}

std::string DialogWindow::itemText(int id) const { return editItem(id).text().toStdString(); }

void DialogWindow::setItemText(int id, const std::string& text)
{
    QLineEdit& field = editItem(id);
    field.setText(QString::fromStdString(text));
    // A text the program sets is shown from its first character, caret in
    // front, as the platform's edit control shows it: with the caret at the
    // end, a value wider than its field would lose its sign and first digits.
    field.setCursorPosition(0);
}

bool DialogWindow::isItemChecked(int id) const { return checkBoxItem(id).isChecked(); }

void DialogWindow::setItemChecked(int id, bool checked) { checkBoxItem(id).setChecked(checked); }

void DialogWindow::focusAndSelectItem(int id)
{
    QLineEdit& field = editItem(id);
    field.setFocus(Qt::OtherFocusReason);
    field.selectAll();
}

void DialogWindow::setIconResource(int id) { setWindowIcon(QIcon(loadIconImage(id))); }

template <typename Widget>
Widget& NativeDialog::item(int id, const char* kind) const
{
    auto* widget = qobject_cast<Widget*>(control(id));
    if (!widget) qFatal("control %d is not a %s", id, kind);
    return *widget;
}

void DialogWindow::enableItem(int id, bool enabled) { item<QWidget>(id, "control").setEnabled(enabled); }

bool DialogWindow::isItemEnabled(int id) const { return item<QWidget>(id, "control").isEnabled(); }

void DialogWindow::focusItem(int id) { item<QWidget>(id, "control").setFocus(Qt::OtherFocusReason); }

// A text the program sets can be longer than its label is wide: it wraps
// between words, as the platform's static text does.
void DialogWindow::setLabelText(int id, const std::string& text)
{
    auto& label = item<QLabel>(id, "label");
    label.setWordWrap(true);
    label.setText(QString::fromStdString(text));
}

std::string DialogWindow::labelText(int id) const { return item<QLabel>(id, "label").text().toStdString(); }

void DialogWindow::addListItem(int id, const std::string& text)
{
    item<QListWidget>(id, "list box").addItem(QString::fromStdString(text));
}

void DialogWindow::removeListItem(int id, int index) { delete item<QListWidget>(id, "list box").takeItem(index); }

int DialogWindow::listItemCount(int id) const { return item<QListWidget>(id, "list box").count(); }

std::string DialogWindow::listItemText(int id, int index) const
{
    QListWidgetItem* line = item<QListWidget>(id, "list box").item(index);
    return line ? line->text().toStdString() : std::string();
}

std::vector<int> DialogWindow::selectedListItems(int id) const
{
    auto& list = item<QListWidget>(id, "list box");
    std::vector<int> selected;
    for (int index = 0; index < list.count(); ++index) {
        if (list.item(index)->isSelected()) selected.push_back(index);
    }
    return selected;
}

void DialogWindow::addComboItem(int id, const std::string& text)
{
    auto& choices = item<QComboBox>(id, "combo box");
    choices.addItem(QString::fromStdString(text));
}

int DialogWindow::comboSelection(int id) const { return item<QComboBox>(id, "combo box").currentIndex(); }

void DialogWindow::setComboSelection(int id, int index) { item<QComboBox>(id, "combo box").setCurrentIndex(index); }

void DialogWindow::setProgress(int id, int perMille) { item<QProgressBar>(id, "progress bar").setValue(perMille); }

int DialogWindow::progress(int id) const { return item<QProgressBar>(id, "progress bar").value(); }

void DialogWindow::setPicture(int id, const Picture& picture)
{
    auto& frame = item<QLabel>(id, "picture");
    if (picture.empty()) {
        frame.clear();
        return;
    }
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    for (int row = 0; row < picture.height; ++row) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
        for (int column = 0; column < picture.width; ++column) {
            line[column] = 0xFF000000u | picture.pixels[static_cast<std::size_t>(row) * picture.width + column];
        }
    }
    // Samples stay sharp squares: the picture shows the matrix, not a photograph of it.
    frame.setPixmap(QPixmap::fromImage(image.scaled(frame.size(), Qt::KeepAspectRatio, Qt::FastTransformation)));
}

void DialogWindow::postToDialog(std::function<void()> task)
{
    QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}

void NativeDialog::setVisible(bool visible)
{
    if (!visible || initialised_) {
        QDialog::setVisible(visible);
        return;
    }
    initialised_ = true;
    bool focusFirstTabStop = OnInit();
    if (template_.rect.topLeft().isNull()) {
        PlaceCentred();
        centredWithoutFrame_ = true;
    }
    QDialog::setVisible(true);
    QWidget* first = firstTabStop();
    if (focusFirstTabStop && first) first->setFocus(Qt::TabFocusReason);
}

void NativeDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        OnButtonClicked(kIdCancel);
        return;
    }
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QDialog::keyPressEvent(event);
        return;
    }
    if (auto* focused = qobject_cast<QPushButton*>(focusWidget())) {
        focused->click();
        return;
    }
    for (QWidget* widget : controls_) {
        auto* button = qobject_cast<QPushButton*>(widget);
        if (button && button->isDefault()) {
            button->click();
            return;
        }
    }
    OnButtonClicked(kIdOk);
}

// The window manager frames the window only once it is shown; the frame's
// size arrives with a move, and the window is centred again counting it.
void NativeDialog::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    if (centredWithoutFrame_ && frameGeometry() != geometry()) {
        centredWithoutFrame_ = false;
        PlaceCentred();
    }
}

void NativeDialog::contextMenuEvent(QContextMenuEvent* event)
{
    if (!systemMenu_) return;
    systemMenu_->menu().popup(event->globalPos());
}

// The close box, Alt+F4 and the window manager's Close all end here.
void NativeDialog::reject() { OnCloseBox(); }

void NativeDialog::createControls()
{
    for (const ControlTemplate& control : template_.controls) {
        QWidget* widget = createControl(control);
        controls_.push_back(widget);
        if (control.id != kNoControlId) controlsById_[control.id] = widget;
    }
}

QWidget* NativeDialog::createControl(const ControlTemplate& control)
{
    QWidget* widget = nullptr;
    switch (control.kind) {
    case ControlKind::pushButton:
    case ControlKind::defaultPushButton: {
        QPushButton* button = pushButton(control, *this);
        connect(button, &QPushButton::clicked, this, [this, id = control.id] { OnButtonClicked(id); });
        widget = button;
        break;
    }
    case ControlKind::edit:
        widget = edit(control, *this);
        break;
    case ControlKind::label:
        widget = label(control, *this);
        break;
    case ControlKind::autoCheckBox:
        widget = checkBox(control, *this);
        break;
    case ControlKind::icon:
        widget = icon(control, *this);
        break;
    case ControlKind::listBox:
        widget = listBox(*this);
        break;
    case ControlKind::comboBox: {
        QComboBox* choices = comboBox(*this);
        connect(choices, &QComboBox::currentIndexChanged, this,
                [this, id = control.id](int) { OnSelectionChanged(id); });
        widget = choices;
        break;
    }
    case ControlKind::progressBar:
        widget = progressBar(*this);
        break;
    case ControlKind::picture:
        widget = picture(*this);
        break;
    }
    widget->setGeometry(units_.toPixels(control.rect));
    // A picture keeps the size of its icon, whatever room the template gives.
    if (control.kind == ControlKind::icon) widget->resize(widget->sizeHint());
    // The template's height of a combo box reaches over its drop-down list
    // on some systems; the closed box keeps its own height.
    if (control.kind == ControlKind::comboBox) widget->resize(widget->width(), widget->sizeHint().height());
    return widget;
}

void NativeDialog::chainTabStops()
{
    QWidget* previous = nullptr;
    for (QWidget* widget : controls_) {
        if (!(widget->focusPolicy() & Qt::TabFocus)) continue;
        if (previous) QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

namespace {

ScreenRect screenRect(const QRect& rect) { return {rect.x(), rect.y(), rect.width(), rect.height()}; }

}  // namespace

ScreenRect DialogWindow::windowPlace() const { return screenRect(frameGeometry()); }

std::optional<ScreenRect> DialogWindow::ownerPlace() const
{
    if (!parentWidget()) return std::nullopt;
    return screenRect(parentWidget()->window()->frameGeometry());
}

ScreenRect DialogWindow::workArea() const { return screenRect(screen()->availableGeometry()); }

// A top-level window's position is that of its frame.
void DialogWindow::moveWindowTo(ScreenPoint place) { move(place.left, place.top); }

QWidget* NativeDialog::firstTabStop() const
{
    for (QWidget* widget : controls_) {
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled()) return widget;
    }
    return nullptr;
}

}  // namespace terrafold::platform
