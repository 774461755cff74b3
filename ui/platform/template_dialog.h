#pragma once

// The dialog built from a template, on the system's own windows. Both layers
// offer the dialogs the same members: DoModal, UpdateData, GetSystemMenu,
// onClicked, the item texts and checks, and the hooks DoDataExchange,
// OnInitDialog, OnOK, OnCancel and OnSysCommand.

#ifdef _WIN32
#include "ui/platform/win32/template_dialog.h"
#else
#include "ui/platform/qt/template_dialog.h"
#endif
