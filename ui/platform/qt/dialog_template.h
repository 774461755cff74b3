#pragma once

// A dialog template: its controls, their kinds and places in dialog units,
// read from the program's resources.

#include <QByteArray>
#include <QRect>
#include <QString>
#include <optional>
#include <vector>

namespace terrafold::platform {

// A control without a number of its own (labels, pictures).
inline constexpr int kNoControlId = -1;

enum class ControlKind {
    pushButton,
    defaultPushButton,
    edit,          // bordered, scrolls horizontally as text is typed
    label,         // left-aligned static text
    autoCheckBox,  // toggles itself when clicked
    icon,          // an icon resource, numbered by the control's text
    listBox,       // a list of lines, several of which can be selected
    comboBox,      // a drop-down list of choices, one of them chosen
    progressBar,   // how far a long run has got
    picture,       // a picture the dialog gives it, scaled to fit
};

struct ControlTemplate {
    int id = kNoControlId;
    ControlKind kind = ControlKind::label;
    QString text;
    QRect rect;  // in dialog units
};

// A dialog as its resource describes it: caption, size in dialog units, font,
// window styles and the controls in template order, which is the tab order.
struct DialogTemplate {
    int id = 0;
    QString caption;
    QRect rect;  // in dialog units; position 0,0 means "centre it"
    QString fontFace;
    int fontPoints = 8;

    bool visible = false;
    bool hasCaption = false;
    bool hasSystemMenu = false;
    bool hasModalFrame = false;
    bool hasMinimizeBox = false;
    bool hasMaximizeBox = false;
    bool applicationWindow = false;  // has a task-bar entry of its own

    std::vector<ControlTemplate> controls;
};

// Reads a template written as JSON; nothing when it is malformed or names a
// style or control kind that is not known.
std::optional<DialogTemplate> parseDialogTemplate(const QByteArray& json);

// The compiled-in template `id`. A missing or malformed one is a fault of the
// build, so the program stops with a message naming it.
DialogTemplate loadDialogTemplate(int id);

}  // namespace terrafold::platform
