#pragma once

// The dialogs' message boxes, behind an interface the tests replace.

#include <QString>

class QWidget;

namespace terrafold::platform {

// The message boxes the dialogs show. Behind an interface so that tests can
// see what was shown without a box waiting for a click.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;

    // A modal box owned by `owner` with an exclamation icon, `caption` in its
    // title bar, `text` and one OK button; returns when it has been closed.
    virtual void exclamation(QWidget& owner, const QString& caption, const QString& text) = 0;
};

// Real boxes on the screen.
class QtMessageBoxes final : public MessageBoxes {
public:
    void exclamation(QWidget& owner, const QString& caption, const QString& text) override;
};

// The one set of real boxes, for dialogs that are given no other.
MessageBoxes& systemMessageBoxes();

}  // namespace terrafold::platform
