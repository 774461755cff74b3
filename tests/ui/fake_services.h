#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "ui/dialog_services.h"

namespace terrafold::testing {

// A chooser whose answers the test lines up: a path, or nothing for a
// cancel. It records what each call asked for.
class ScriptedFileChooser final : public platform::FileChooser {
public:
    // The settings as the toolkit would show them.
    struct Settings {
        QString title;
        QString filter;
        QString defaultSuffix;
    };
    struct Call {
        QWidget* owner;
        Settings settings;
    };

    void willChoose(const QString& path) { answers_.push_back({false, path}); }
    void willCancel() { answers_.push_back({true, QString()}); }

    // With no answer lined up, the user cancels.
    std::optional<std::string> chooseExistingFile(QWidget* owner, const platform::OpenFileSettings& settings) override
    {
        calls.push_back({owner,
                         {QString::fromStdString(settings.title), QString::fromStdString(settings.filter),
                          QString::fromStdString(settings.defaultSuffix)}});
        if (answers_.empty()) return std::nullopt;
        Answer answer = answers_.front();
        answers_.pop_front();
        if (answer.cancels) return std::nullopt;
        return answer.path.toStdString();
    }

    std::vector<Call> calls;

private:
    struct Answer {
        bool cancels;
        QString path;
    };
    std::deque<Answer> answers_;
};

// What the desktop was asked to do, in order, across the fakes that share
// it: "beep", "title Done !", "message Please enter a number.".
using EventLog = QStringList;

// Records every box instead of showing it; each returns at once, as if OK
// had been clicked.
class RecordingMessageBoxes final : public platform::MessageBoxes {
public:
    struct Shown {
        QWidget* owner;
        QString caption;
        QString text;
    };

    void exclamation(QWidget& owner, const std::string& caption, const std::string& text) override
    {
        shown.push_back({&owner, QString::fromStdString(caption), QString::fromStdString(text)});
        if (events) events->append(QStringLiteral("message ") + QString::fromStdString(text));
    }

    std::vector<Shown> shown;
    EventLog* events = nullptr;
};

class CountingBeeper final : public platform::Beeper {
public:
    void beep() override
    {
        ++beeps;
        if (events) events->append(QStringLiteral("beep"));
    }
    int beeps = 0;
    EventLog* events = nullptr;
};

// Records every title set, in order, and sets it on the window too.
class TitleRecorder final : public platform::WindowTitle {
public:
    void set(QWidget& window, const std::string& utf8Title) override
    {
        QString title = QString::fromStdString(utf8Title);
        titles.push_back(title);
        if (events) events->append(QStringLiteral("title ") + title);
        window.setWindowTitle(title);
    }

    std::vector<QString> titles;
    EventLog* events = nullptr;
};

// One set of fakes for a dialog under test.
struct FakeServices {
    FakeServices()
    {
        messageBoxes.events = &events;
        beeper.events = &events;
        title.events = &events;
    }
    FakeServices(const FakeServices&) = delete;
    FakeServices& operator=(const FakeServices&) = delete;

    EventLog events;
    ScriptedFileChooser chooser;
    RecordingMessageBoxes messageBoxes;
    CountingBeeper beeper;
    TitleRecorder title;

    ui::DialogServices services() { return ui::DialogServices{chooser, messageBoxes, beeper, title}; }
};

}  // namespace terrafold::testing
