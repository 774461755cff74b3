#pragma once

// The main dialog's desktop services faked, the same on every platform
// layer: the tests of both script the choices through them and read back
// what the desktop was asked to do.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "ui/dialog_services.h"

namespace terrafold::testing {

// What the desktop was asked to do, in order, across the fakes that share
// it: "beep", "title Done !", "message Please enter a number.".
using EventLog = std::vector<std::string>;

// What a command that runs to its end tells, and one that stops after its
// first step.
inline const EventLog kFinished{"beep", "title Please wait...", "beep", "title Done !"};
inline const EventLog kStoppedEarly{"beep", "title Please wait..."};

// `first`, then `second`: the log of two commands in a row.
inline EventLog followedBy(EventLog first, const EventLog& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// A chooser whose answers the test lines up: a UTF-8 path, or nothing for a
// cancel. It records what each call asked for.
class ScriptedFileChooser final : public platform::FileChooser {
public:
    struct Call {
        platform::NativeWindow* owner;
        platform::OpenFileSettings settings;
    };

    void willChoose(const std::string& path) { answers_.emplace_back(path); }
    void willCancel() { answers_.emplace_back(std::nullopt); }

    // With no answer lined up, the user cancels.
    std::optional<std::string> chooseExistingFile(platform::NativeWindow* owner,
                                                  const platform::OpenFileSettings& settings) override
    {
        calls.push_back({owner, settings});
        if (answers_.empty()) return std::nullopt;
        std::optional<std::string> answer = answers_.front();
        answers_.pop_front();
        return answer;
    }

    std::vector<Call> calls;

private:
    std::deque<std::optional<std::string>> answers_;
};

// Records every box instead of showing it; each returns at once, as if OK
// had been clicked.
class RecordingMessageBoxes final : public platform::MessageBoxes {
public:
    struct Shown {
        platform::NativeWindow* owner;
        std::string caption;
        std::string text;
    };

    void exclamation(platform::NativeWindow& owner, const std::string& caption, const std::string& text) override
    {
        shown.push_back({&owner, caption, text});
        if (events) events->push_back("message " + text);
    }

    std::vector<Shown> shown;
    EventLog* events = nullptr;
};

class CountingBeeper final : public platform::Beeper {
public:
    void beep() override
    {
        ++beeps;
        if (events) events->push_back("beep");
    }
    int beeps = 0;
    EventLog* events = nullptr;
};

// Records every title set, in order, and sets it on the window too, as the
// system's own titles do.
class TitleRecorder final : public platform::WindowTitle {
public:
    void set(platform::NativeWindow& window, const std::string& title) override
    {
        titles.push_back(title);
        if (events) events->push_back("title " + title);
        platform::systemWindowTitle().set(window, title);
    }

    std::vector<std::string> titles;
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
