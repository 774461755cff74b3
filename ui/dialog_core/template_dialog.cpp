/*
 * Turns the platform layer's events into overridable dialog steps: the final hooks forward to
 * OnInitDialog, OnClose and OnSysCommand, or pick a handler by control number, with OnOK and
 * OnCancel as the fallback for clicks. Values travel through DoDataExchange in both directions,
 * and a refused field keeps OnOK from closing the dialog.
 */
#include "ui/dialog_core/template_dialog.h"

#include "ui/dialog_core/data_exchange.h"
#include "ui/dialog_core/window_placement.h"

namespace terrafold::ui {

TemplateDialog::TemplateDialog(int templateId, platform::MessageBoxes& messageBoxes, TemplateDialog* owner)
    : DialogWindow(templateId, owner),
      messageBoxes_(messageBoxes)
{
}

bool TemplateDialog::UpdateData(bool saveAndValidate)
{
    auto direction = saveAndValidate ? DataExchange::Direction::fromControls : DataExchange::Direction::toControls;
    DataExchange exchange(*this, direction, messageBoxes_);
    DoDataExchange(exchange);
    return !exchange.refused();
}

void TemplateDialog::DoDataExchange(DataExchange&) {}

bool TemplateDialog::OnInitDialog()
{
    UpdateData(false);
    return true;
}

void TemplateDialog::OnOK()
{
    if (!UpdateData(true)) return;
    EndDialog(platform::kIdOk);
}

void TemplateDialog::OnCancel() { EndDialog(platform::kIdCancel); }

// Takes the click route rather than calling OnCancel directly, so a handler registered for
// kIdCancel runs for the close box too.
void TemplateDialog::OnClose() { OnButtonClicked(platform::kIdCancel); }

void TemplateDialog::OnSysCommand(unsigned, long) { sysCommandHandled_ = false; }

void TemplateDialog::onClicked(int id, std::function<void()> handler) { clickHandlers_[id] = std::move(handler); }

void TemplateDialog::onSelectionChanged(int id, std::function<void()> handler)
{
    selectionHandlers_[id] = std::move(handler);
}

bool TemplateDialog::OnInit() { return OnInitDialog(); }

void TemplateDialog::OnButtonClicked(int id)
{
    auto handler = clickHandlers_.find(id);
    // A registered handler replaces the default: one for kIdOk has to call OnOK itself if the
    // dialog is still to take its values in and close.
    if (handler != clickHandlers_.end()) {
        handler->second();
        return;
    }
    if (id == platform::kIdOk) OnOK();
    if (id == platform::kIdCancel) OnCancel();
}

void TemplateDialog::OnSelectionChanged(int id)
{
    auto handler = selectionHandlers_.find(id);
    if (handler != selectionHandlers_.end()) handler->second();
}

void TemplateDialog::OnCloseBox() { OnClose(); }

bool TemplateDialog::OnSystemCommand(unsigned commandId, long parameter)
{
    // Counts as handled unless the base OnSysCommand clears the flag: an override passes a command
    // on to the system by calling the base, and keeps it by not doing so.
    sysCommandHandled_ = true;
    OnSysCommand(commandId, parameter);
    return sysCommandHandled_;
}

// Over the owner, or in the middle of the work area when there is none;
// both windows count with their frames, as far as the system knows them.
void TemplateDialog::PlaceCentred()
{
    platform::ScreenRect workArea = this->workArea();
    platform::ScreenRect area = ownerPlace().value_or(workArea);
    moveWindowTo(centredPosition(windowPlace(), area, workArea));
}

}  // namespace terrafold::ui
