#pragma once

// Command-line options that stand for the dialog's typed fields: checked
// and taken in by the dialog's own text rules.

#include <cstdint>
#include <string>

#include <CLI/CLI.hpp>

namespace terrafold::cli {

// Options that stand for the dialog's fields are taken as typed text and
// converted by the dialog's own rules: a text the dialog refuses is a usage
// error naming the option, and a text it takes is taken with the same value.
CLI::Validator numberFieldValidator();
CLI::Validator integerFieldValidator();

// After the load, as the dialog's exchange takes typed text in; an empty
// text (the option not given) leaves the field alone. The validators have
// already refused every text the exchange would refuse.
void takeInNumberField(const std::string& text, float& field);
void takeInIntegerField(const std::string& text, std::int32_t& field);

}  // namespace terrafold::cli
