#pragma once

// Dialog units converted into pixels for the dialog's font.

#include <QFont>
#include <QRect>
#include <QSize>

namespace terrafold::platform {

// Dialog units follow the dialog's font, so a layout keeps its proportions
// whatever font and screen it meets: a horizontal unit is a quarter of the
// font's average character width, a vertical unit an eighth of its character
// height, both in whole pixels.
class DialogUnits {
public:
    DialogUnits(int averageCharWidth, int charHeight);

    // The average width is taken over the 52 letters A-Z and a-z.
    static DialogUnits ofFont(const QFont& font);

    int averageCharWidth() const { return averageCharWidth_; }
    int charHeight() const { return charHeight_; }

    // Each edge is converted on its own and rounded to the nearest pixel, so
    // controls that share an edge in dialog units share it in pixels too.
    QRect toPixels(const QRect& dialogRect) const;
    QSize toPixels(const QSize& dialogSize) const;

private:
    int x(int dialogUnits) const;
    int y(int dialogUnits) const;

    int averageCharWidth_;
    int charHeight_;
};

}  // namespace terrafold::platform
