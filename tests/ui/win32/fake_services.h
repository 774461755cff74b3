#pragma once

#include <windows.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "ui/dialog_services.h"

namespace terrafold::testing {

// What the desktop was asked to do, in order, across the fakes that share
// it: "beep", "title Done !", "message Please enter a number.".
using EventLog = std::vector<std::string>;

// A chooser whose answers the test lines up: a UTF-8 path, or nothing for a
// cancel. It records the settings each call asked for.
class ScriptedFileChooser final : public platform::FileChooser {
public:
    void willChoose(const std::string& path) { answers_.push_back(path); }

    // With no answer lined up, the user cancels.
    std::optional<std::string> chooseExistingFile(HWND__* owner, const platform::OpenFileSettings& settings) override
    {
        owners.push_back(owner);
        asked.push_back(settings);
        if (answers_.empty()) return std::nullopt;
        std::string answer = answers_.front();
        answers_.pop_front();
        return answer;
    }

    std::vector<HWND__*> owners;
    std::vector<platform::OpenFileSettings> asked;

private:
    std::deque<std::string> answers_;
};

// Records every box instead of showing it, as if OK had been clicked.
class RecordingMessageBoxes final : public platform::MessageBoxes {
public:
    struct Shown {
        HWND owner;
        std::string caption;
        std::string text;
    };

    void exclamation(HWND__& owner, const std::string& caption, const std::string& text) override
    {
        shown.push_back({&owner, caption, text});
        events->push_back("message " + text);
    }

    std::vector<Shown> shown;
    EventLog* events = nullptr;
};

class CountingBeeper final : public platform::Beeper {
public:
    void beep() override { events->push_back("beep"); }
    EventLog* events = nullptr;
};

// Records every title and sets it on the window too.
class TitleRecorder final : public platform::WindowTitle {
public:
    void set(HWND__& window, const std::string& title) override
    {
        events->push_back("title " + title);
        SetWindowTextA(&window, title.c_str());
    }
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
