#include "ui/platform/qt/resources.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "ui/platform/string_table.h"

// Resources compiled into a static library are registered by hand: nothing
// else makes the linker keep them. Q_INIT_RESOURCE works only outside a
// namespace.
static void registerCompiledResources() { Q_INIT_RESOURCE(terrafold); }

namespace terrafold::platform {
namespace {

QString resourcePath(const QString& kind, int id) { return QStringLiteral(":/terrafold/%1/%2").arg(kind).arg(id); }

QByteArray readResource(const QString& path)
{
    registerCompiledResources();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

}  // namespace

QByteArray resourceData(const QString& kind, int id) { return readResource(resourcePath(kind, id)); }

std::string loadString(int id)
{
    QJsonObject table = QJsonDocument::fromJson(readResource(QStringLiteral(":/terrafold/strings"))).object();
    return table.value(QString::number(id)).toString().toStdString();
}

QPixmap loadIconImage(int id)
{
    QPixmap image;
    image.loadFromData(resourceData(QStringLiteral("icon"), id), "BMP");
    return image;
}

}  // namespace terrafold::platform
