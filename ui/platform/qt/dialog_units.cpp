/*
 * Measures a font once, then scales dialog-unit rectangles and sizes by two stored integers, the
 * average letter width over 4 and the font height over 8.
 */
#include "ui/platform/qt/dialog_units.h"

#include <QFontMetrics>
#include <QString>
#include <QtMath>

namespace terrafold::platform {
namespace {

// units x base / divisor, rounded half away from zero.
int scaled(int units, int base, int divisor) { return qRound(static_cast<double>(units) * base / divisor); }

}  // namespace

DialogUnits::DialogUnits(int averageCharWidth, int charHeight)
    : averageCharWidth_(averageCharWidth),
      charHeight_(charHeight)
{
}

DialogUnits DialogUnits::ofFont(const QFont& font)
{
    static const QString kLetters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    QFontMetrics metrics(font);
    // An advance of 390 pixels over the 52 letters averages 7.5 and is kept as 8.
    int averageWidth = qRound(static_cast<double>(metrics.horizontalAdvance(kLetters)) / kLetters.size());
    return DialogUnits(averageWidth, metrics.height());
}

int DialogUnits::x(int dialogUnits) const { return scaled(dialogUnits, averageCharWidth_, 4); }
int DialogUnits::y(int dialogUnits) const { return scaled(dialogUnits, charHeight_, 8); }

QRect DialogUnits::toPixels(const QRect& dialogRect) const
{
    int left = x(dialogRect.x());
    int top = y(dialogRect.y());
    // The far edge is converted, not the width: at an average width of 7, x 3 and width 3 give
    // edges 5 and 11, so 6 pixels, where the width alone would give 5.
    int right = x(dialogRect.x() + dialogRect.width());
    int bottom = y(dialogRect.y() + dialogRect.height());
    return QRect(left, top, right - left, bottom - top);
}

QSize DialogUnits::toPixels(const QSize& dialogSize) const
{
    return QSize(x(dialogSize.width()), y(dialogSize.height()));
}

}  // namespace terrafold::platform
