#pragma once

#include "ui/dialog_core/template_dialog.h"

namespace terrafold::ui {

// The About box: the icon, the program's name and version, and OK. It
// holds and exchanges nothing.
class CAboutDlg : public TemplateDialog {
public:
    // Opens centred over `owner`, which takes no input while the box is open.
    explicit CAboutDlg(TemplateDialog* owner = nullptr);
};

}  // namespace terrafold::ui
