/*
 * Gives the convert window's template, icon and controls the numbers by which its code reaches
 * them. CConvertDlg uses them to fill, read and enable controls, and conversionOptionsFrom returns
 * them in a refusal to say where the focus goes. Control numbers must differ from one another,
 * since the number alone picks the control.
 */
#pragma once

namespace terrafold::ui {

// The numbers of the convert window's template and controls, as
// ui/resources/convert_dialog.json uses them.

inline constexpr int kConvertDialogTemplate = 103;
inline constexpr int kConvertIcon = 129;

inline constexpr int kInputList = 1100;
inline constexpr int kAddInputsButton = 1101;
inline constexpr int kRemoveInputsButton = 1102;
inline constexpr int kCoverageLabel = 1103;
inline constexpr int kAreaChoice = 1110;
inline constexpr int kWestEdit = 1111;
inline constexpr int kSouthEdit = 1112;
inline constexpr int kEastEdit = 1113;
inline constexpr int kNorthEdit = 1114;
inline constexpr int kGridChoice = 1120;
inline constexpr int kSpacingEdit = 1121;
inline constexpr int kColumnsEdit = 1122;
inline constexpr int kRowsEdit = 1123;
inline constexpr int kResamplingChoice = 1130;
inline constexpr int kFillVoidsCheckBox = 1131;
inline constexpr int kFillDistanceEdit = 1132;
inline constexpr int kOutputEdit = 1140;
inline constexpr int kSaveAsButton = 1141;
inline constexpr int kConvertButton = 1150;
inline constexpr int kCancelRunButton = 1151;
// Filled on a scale of 0 to 1000, in thousandths of the conversion.
inline constexpr int kProgressBar = 1152;
inline constexpr int kSummaryLabel = 1160;
inline constexpr int kPreviewPicture = 1161;
inline constexpr int kOpenItLabel = 1162;

}  // namespace terrafold::ui
