#pragma once

namespace terrafold::ui {

// The numbers of the tool's resources and controls, as the templates and
// the string table in ui/resources/ use them.

inline constexpr int kAboutBoxTemplate = 100;
inline constexpr int kAboutItemString = 101;  // the system menu's About item
inline constexpr int kMainDialogTemplate = 102;
inline constexpr int kApplicationIcon = 128;

// The About item's system command. Its lowest four bits are clear, as a
// system command needs.
inline constexpr unsigned kAboutCommand = 0x0010;

// Main dialog controls.
inline constexpr int kReadMatrixButton = 1000;
inline constexpr int kScaleEdit = 1001;
inline constexpr int kSaveMapCfgButton = 1002;
inline constexpr int kHeightMaxEdit = 1003;
inline constexpr int kHeightMinEdit = 1004;
inline constexpr int kOffsetEdit = 1005;
inline constexpr int kSaveEditableButton = 1006;
inline constexpr int kGreyscaleCheckBox = 1007;
inline constexpr int kColumnsEdit = 1008;
inline constexpr int kRowsEdit = 1009;
inline constexpr int kConvertBitmapButton = 1010;
inline constexpr int kSaveMapIniButton = 1011;

}  // namespace terrafold::ui
