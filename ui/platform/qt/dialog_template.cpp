/*
 * Turns a dialog's JSON resource into a DialogTemplate. loadDialogTemplate fetches the bytes and
 * hands them to parseDialogTemplate, which reads the header fields, then the styles through two
 * name tables, then the controls one by one. The helpers report failure as an empty optional or
 * false, and the first failure discards the whole template, so a dialog with some controls left
 * out never reaches a caller. Only loadDialogTemplate makes such a failure fatal.
 */
#include "ui/platform/qt/dialog_template.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtGlobal>
#include <algorithm>
#include <iterator>

#include "ui/platform/qt/resources.h"

namespace terrafold::platform {
namespace {

// Reads x, y, width and height in that order: [10, 20, 50, 14] is a box 50 wide and 14 high at
// 10,20. A value that is absent or no array reads as an empty array and fails the count.
std::optional<QRect> rectFrom(const QJsonValue& value)
{
    QJsonArray numbers = value.toArray();
    if (numbers.size() != 4) return std::nullopt;
    for (const auto& number : numbers) {
        if (!number.isDouble()) return std::nullopt;
    }
    return QRect(numbers[0].toInt(), numbers[1].toInt(), numbers[2].toInt(), numbers[3].toInt());
}

std::optional<ControlKind> controlKindNamed(const QString& name)
{
    if (name == QLatin1String("pushbutton")) return ControlKind::pushButton;
    if (name == QLatin1String("defpushbutton")) return ControlKind::defaultPushButton;
    if (name == QLatin1String("edittext")) return ControlKind::edit;
    if (name == QLatin1String("ltext")) return ControlKind::label;
    if (name == QLatin1String("autocheckbox")) return ControlKind::autoCheckBox;
    if (name == QLatin1String("icon")) return ControlKind::icon;
    if (name == QLatin1String("listbox")) return ControlKind::listBox;
    if (name == QLatin1String("combobox")) return ControlKind::comboBox;
    if (name == QLatin1String("progress")) return ControlKind::progressBar;
    if (name == QLatin1String("picture")) return ControlKind::picture;
    return std::nullopt;
}

// Each window style the templates use, and the flag it sets. "popup" sets
// nothing: every dialog here is a top-level window.
struct StyleName {
    const char* name;
    // The member to set to true, or null for a name that is accepted without effect.
    bool DialogTemplate::*flag;
};

constexpr StyleName kStyles[] = {
    {"popup", nullptr},
    {"visible", &DialogTemplate::visible},
    {"caption", &DialogTemplate::hasCaption},
    {"sysmenu", &DialogTemplate::hasSystemMenu},
    {"modalframe", &DialogTemplate::hasModalFrame},
    {"minimizebox", &DialogTemplate::hasMinimizeBox},
    {"maximizebox", &DialogTemplate::hasMaximizeBox},
};

constexpr StyleName kExtendedStyles[] = {
    {"appwindow", &DialogTemplate::applicationWindow},
};

// N is deduced from the table, so a style is added by its table row alone. An absent list reads as
// empty and succeeds, leaving the flags at their defaults.
template <std::size_t N>
bool applyStyles(DialogTemplate& dialog, const QJsonValue& names, const StyleName (&known)[N])
{
    for (const auto& name : names.toArray()) {
        const StyleName* style = std::find_if(std::begin(known), std::end(known), [&](const StyleName& s) {
            return name.toString() == QLatin1String(s.name);
        });
        if (style == std::end(known)) return false;
        if (style->flag) dialog.*(style->flag) = true;
    }
    return true;
}

// The id has to be a number even for a control without one of its own, which writes -1
// (kNoControlId). A missing kind reads as an empty name and is refused, while a missing text just
// stays empty.
std::optional<ControlTemplate> controlFrom(const QJsonObject& object)
{
    std::optional<ControlKind> kind = controlKindNamed(object.value(QLatin1String("kind")).toString());
    std::optional<QRect> rect = rectFrom(object.value(QLatin1String("rect")));
    if (!kind || !rect || !object.value(QLatin1String("id")).isDouble()) return std::nullopt;
    return ControlTemplate{object.value(QLatin1String("id")).toInt(), *kind,
                           object.value(QLatin1String("text")).toString(), *rect};
}

}  // namespace

std::optional<DialogTemplate> parseDialogTemplate(const QByteArray& json)
{
    QJsonParseError error{};
    QJsonObject root = QJsonDocument::fromJson(json, &error).object();
    // The second test catches JSON that parses but holds no fields, such as {} or an array at the
    // top level.
    if (error.error != QJsonParseError::NoError || root.isEmpty()) return std::nullopt;

    DialogTemplate dialog;
    dialog.id = root.value(QLatin1String("id")).toInt();
    dialog.caption = root.value(QLatin1String("caption")).toString();
    QJsonArray position = root.value(QLatin1String("position")).toArray();
    QJsonArray size = root.value(QLatin1String("size")).toArray();
    // Both pairs are required, since together they form one rectangle: position [0, 0] and size
    // [200, 100] give 0,0,200,100, and the zero position is what asks for centring.
    if (position.size() != 2 || size.size() != 2) return std::nullopt;
    dialog.rect = QRect(position[0].toInt(), position[1].toInt(), size[0].toInt(), size[1].toInt());

    QJsonObject font = root.value(QLatin1String("font")).toObject();
    dialog.fontFace = font.value(QLatin1String("face")).toString();
    dialog.fontPoints = font.value(QLatin1String("points")).toInt(8);

    if (!applyStyles(dialog, root.value(QLatin1String("styles")), kStyles)) return std::nullopt;
    if (!applyStyles(dialog, root.value(QLatin1String("extendedStyles")), kExtendedStyles)) return std::nullopt;
    // Appending keeps the resource's order, on which the tab order rests.
    for (const auto& value : root.value(QLatin1String("controls")).toArray()) {
        std::optional<ControlTemplate> control = controlFrom(value.toObject());
        if (!control) return std::nullopt;
        dialog.controls.push_back(*control);
    }
    return dialog;
}

DialogTemplate loadDialogTemplate(int id)
{
    std::optional<DialogTemplate> dialog = parseDialogTemplate(resourceData(QStringLiteral("dialog"), id));
    // qFatal does not return, so the dereference below is reached only with a value.
    if (!dialog) qFatal("dialog template %d is missing or malformed", id);
    return *dialog;
}

}  // namespace terrafold::platform
