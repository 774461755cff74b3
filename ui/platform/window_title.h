#pragma once

// A window's title text, behind an interface the tests replace.

#include <QString>

class QWidget;

namespace terrafold::platform {

// Sets a window's title bar text: the progress steps of a command. Behind an
// interface so that tests can record every title, not only the last one.
class WindowTitle {
public:
    virtual ~WindowTitle() = default;
    virtual void set(QWidget& window, const QString& title) = 0;
};

// Sets the title at once, on the window itself.
class QtWindowTitle final : public WindowTitle {
public:
    void set(QWidget& window, const QString& title) override;
};

}  // namespace terrafold::platform
