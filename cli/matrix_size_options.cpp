#include "cli/matrix_size_options.h"

#include "core/field_text.h"

namespace terrafold::cli {
namespace {

CLI::Validator integerFieldText()
{
    return CLI::Validator(
        [](std::string& text) {
            return parseIntegerField(text) ? std::string{} : "\"" + text + "\" is not an integer";
        },
        "INTEGER");
}

void takeIn(const std::string& text, std::int32_t& field)
{
    if (!text.empty()) field = *parseIntegerField(text);
}

}  // namespace

void MatrixSizeOptions::addTo(CLI::App& command)
{
    command.add_option("--columns", columns, "Samples per matrix row, in place of the header's")
        ->check(integerFieldText());
    command.add_option("--rows", rows, "Matrix rows, in place of the header's")->check(integerFieldText());
}

void MatrixSizeOptions::applyTo(Workspace& workspace) const
{
    takeIn(columns, workspace.columns);
    takeIn(rows, workspace.rows);
}

}  // namespace terrafold::cli
