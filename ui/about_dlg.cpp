/*
 * Builds the About box by handing TemplateDialog its template number, message boxes and owner.
 */
#include "ui/about_dlg.h"

#include "ui/platform/message_boxes.h"
#include "ui/resource_ids.h"

namespace terrafold::ui {

CAboutDlg::CAboutDlg(TemplateDialog* owner) : TemplateDialog(kAboutBoxTemplate, platform::systemMessageBoxes(), owner)
{
}

}  // namespace terrafold::ui
