/*
 * Stands in for the desktop's file choosers and yes/no questions, so that a test gets its answers
 * without a window opening. Both chooser methods log their settings in `asked`, then take the
 * front answer from their own queue.
 */
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "ui/platform/files_chooser.h"
#include "ui/platform/questions.h"

namespace terrafold::testing {

// Choosers whose answers the test lines up; with none lined up the user
// cancels.
class ScriptedFilesChooser final : public platform::FilesChooser {
public:
    std::vector<std::string> chooseExistingFiles(platform::NativeWindow*,
                                                 const platform::FilesChooserSettings& settings) override
    {
        asked.push_back(settings);
        // The check comes first because front() on an empty deque is undefined. An empty list here
        // means the same as a lined-up empty vector.
        if (files.empty()) return {};
        auto chosen = files.front();
        files.pop_front();
        return chosen;
    }

    std::optional<std::string> chooseFileToSave(platform::NativeWindow*,
                                                const platform::FilesChooserSettings& settings) override
    {
        asked.push_back(settings);
        if (saveAs.empty()) return std::nullopt;
        auto chosen = saveAs.front();
        saveAs.pop_front();
        return chosen;
    }

    std::deque<std::vector<std::string>> files;
    std::deque<std::string> saveAs;
    // Open and save calls share this list, in call order.
    std::vector<platform::FilesChooserSettings> asked;
};

// Answers each question as told, and counts them.
class AnsweringQuestions final : public platform::Questions {
public:
    bool yesNo(platform::NativeWindow&, const std::string&, const std::string&) override
    {
        ++asked;
        return answer;
    }

    bool answer = false;
    int asked = 0;
};

}  // namespace terrafold::testing
