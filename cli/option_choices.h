#pragma once

// The words an option takes and the values they stand for, in one table per
// option: the parser checks and converts the words with it, and the help
// lists them from it, so the two cannot disagree.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace terrafold::cli {

template <typename Value, std::size_t Count>
class OptionChoices {
public:
    struct Choice {
        Value value;
        std::string_view word;
        std::string_view meaning;  // what the help says of it; may be empty
    };

    constexpr explicit OptionChoices(std::array<Choice, Count> choices) : choices_(choices) {}

    // Every word, for CLI::IsMember.
    std::vector<std::string> words() const
    {
        std::vector<std::string> all;
        for (const Choice& choice : choices_) all.emplace_back(choice.word);
        return all;
    }

    // The value of a word the parser has already checked; the first value for
    // any other word.
    Value valueOf(std::string_view word) const
    {
        for (const Choice& choice : choices_) {
            if (choice.word == word) return choice.value;
        }
        return choices_.front().value;
    }

    std::string wordOf(Value value) const
    {
        for (const Choice& choice : choices_) {
            if (choice.value == value) return std::string{choice.word};
        }
        return {};
    }

    // "near, bilinear or cubic".
    std::string listed() const
    {
        std::string text;
        for (std::size_t k = 0; k < Count; ++k) {
            if (k > 0) text += k + 1 == Count ? " or " : ", ";
            text += choices_[k].word;
        }
        return text;
    }

    // "cfg: what it means (default); ini: what it means".
    std::string described(Value defaultValue) const
    {
        std::string text;
        for (const Choice& choice : choices_) {
            if (!text.empty()) text += "; ";
            text += std::string{choice.word} + ": " + std::string{choice.meaning};
            if (choice.value == defaultValue) text += " (default)";
        }
        return text;
    }

private:
    std::array<Choice, Count> choices_;
};

}  // namespace terrafold::cli
