#pragma once

// The program's own compiled-in resources, found by kind and number.

#include <QByteArray>
#include <QPixmap>
#include <QString>

namespace terrafold::platform {

// The program's own resources, compiled into it and found by number, as a
// resource script would number them: dialog templates, strings and icons.

// The bytes of a resource of `kind` ("dialog", "icon"); empty when there is none.
QByteArray resourceData(const QString& kind, int id);

// Icon `id` as one image; a null pixmap when there is none.
QPixmap loadIconImage(int id);

}  // namespace terrafold::platform
