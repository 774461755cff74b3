#pragma once

// The grammar of the main dialog's fields as the data exchange takes them
// in, one table for the suites of every platform layer: each types the text
// into its own edit control and holds what the exchange made of it.

#include <cstdint>
#include <string>

#include "core/workspace.h"
#include "ui/resource_ids.h"

namespace terrafold::testing {

struct FieldTextCase {
    int editId;
    const char* text;  // UTF-8
    bool accepted;
    double value;  // the value taken in, when accepted
};

inline constexpr FieldTextCase kFieldTextCases[] = {
    {ui::kScaleEdit, "", false, 0},
    {ui::kScaleEdit, "-0", false, 0},
    {ui::kScaleEdit, "+0.0", false, 0},
    {ui::kScaleEdit, ".00", false, 0},
    {ui::kScaleEdit, "12abc", false, 0},
    {ui::kScaleEdit, "1,5", false, 0},
    {ui::kScaleEdit, "0", true, 0},
    {ui::kScaleEdit, " 7 ", true, 7},
    {ui::kScaleEdit, "\t7\t", true, 7},
    {ui::kScaleEdit, "007", true, 7},
    {ui::kScaleEdit, "-5", true, -5},
    {ui::kScaleEdit, "+2.5", true, 2.5},
    {ui::kScaleEdit, "12.5", true, 12.5},
    {ui::kScaleEdit, "1e3", true, 1000},
    {ui::kScaleEdit, " -3e2", true, -300},
    {ui::kOffsetEdit, "Zürich", false, 0},
    {ui::kColumnsEdit, "", false, 0},
    {ui::kColumnsEdit, "-0", false, 0},
    {ui::kColumnsEdit, "12abc", false, 0},
    {ui::kColumnsEdit, "1e3", false, 0},
    {ui::kColumnsEdit, "0", true, 0},
    {ui::kColumnsEdit, " 7 ", true, 7},
    {ui::kColumnsEdit, "007", true, 7},
    {ui::kColumnsEdit, "-5", true, -5},
    {ui::kColumnsEdit, "99999999999", true, 2147483647.0},
    {ui::kColumnsEdit, "-99999999999", true, -2147483648.0},
    {ui::kRowsEdit, "7.5", false, 0},
    {ui::kRowsEdit, "", false, 0},
};

// The value every numeric field holds before a case: a refused field keeps it.
inline constexpr double kValueBeforeCase = 42;

inline bool isNumberField(int editId)
{
    return editId == ui::kScaleEdit || editId == ui::kHeightMaxEdit || editId == ui::kHeightMinEdit ||
           editId == ui::kOffsetEdit;
}

// The name a case's field goes by in a test's output.
inline std::string fieldName(int editId)
{
    const struct {
        int editId;
        const char* name;
    } names[] = {{ui::kScaleEdit, "scale"},   {ui::kHeightMaxEdit, "height max"}, {ui::kHeightMinEdit, "height min"},
                 {ui::kOffsetEdit, "offset"}, {ui::kColumnsEdit, "columns"},      {ui::kRowsEdit, "rows"}};
    for (const auto& field : names) {
        if (field.editId == editId) return field.name;
    }
    return "control " + std::to_string(editId);
}

// The message a refused text of field `editId` shows.
inline std::string refusalOf(int editId)
{
    return isNumberField(editId) ? "Please enter a number." : "Please enter an integer.";
}

inline void setNumericFields(Workspace& workspace, double value)
{
    for (float* field : {&workspace.scale, &workspace.heightMax, &workspace.heightMin, &workspace.offset}) {
        *field = static_cast<float>(value);
    }
    workspace.columns = static_cast<std::int32_t>(value);
    workspace.rows = static_cast<std::int32_t>(value);
}

// The Workspace's variable behind field `editId`.
inline double fieldValue(const Workspace& workspace, int editId)
{
    switch (editId) {
    case ui::kScaleEdit:
        return workspace.scale;
    case ui::kHeightMaxEdit:
        return workspace.heightMax;
    case ui::kHeightMinEdit:
        return workspace.heightMin;
    case ui::kOffsetEdit:
        return workspace.offset;
    case ui::kColumnsEdit:
        return workspace.columns;
    default:
        return workspace.rows;
    }
}

}  // namespace terrafold::testing
