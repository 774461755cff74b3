/*
 * Checks typed option text while the command line is parsed, and stores it later with the same
 * parsers. The take-in functions dereference the parse result untested, so text must have passed
 * the matching validator first.
 */
#include "cli/field_options.h"

#include "core/field_text.h"

namespace terrafold::cli {

CLI::Validator numberFieldValidator()
{
    // CLI11 takes an empty string as acceptance and any other as the error message.
    return CLI::Validator(
        [](std::string& text) { return parseFloatField(text) ? std::string{} : "\"" + text + "\" is not a number"; },
        "NUMBER");
}

CLI::Validator integerFieldValidator()
{
    return CLI::Validator(
        [](std::string& text) {
            return parseIntegerField(text) ? std::string{} : "\"" + text + "\" is not an integer";
        },
        "INTEGER");
}

void takeInNumberField(const std::string& text, float& field)
{
    if (!text.empty()) field = *parseFloatField(text);
}

void takeInIntegerField(const std::string& text, std::int32_t& field)
{
    if (!text.empty()) field = *parseIntegerField(text);
}

}  // namespace terrafold::cli
