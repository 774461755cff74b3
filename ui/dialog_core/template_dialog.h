#pragma once

// A dialog built from a template: what every dialog of the tool does above
// the system's window, written once for every system.

#include <functional>
#include <map>

#include "ui/platform/dialog_window.h"
#include "ui/platform/message_boxes.h"

namespace terrafold::ui {

class DataExchange;

// The platform layer's window, with the dialog's policy on top: the data
// exchange and its refusals, the click and selection handlers by control
// number, OK and Cancel, the system commands, and where the window goes
// when its template asks to be centred.
class TemplateDialog : public platform::DialogWindow {
public:
    // `messageBoxes` shows the refusals of the data exchange; `owner` takes
    // no input while the dialog runs modally.
    TemplateDialog(int templateId, platform::MessageBoxes& messageBoxes, TemplateDialog* owner = nullptr);

    // Runs DoDataExchange: taking the controls' values in when
    // `saveAndValidate`, else showing the values. False when a field was refused.
    bool UpdateData(bool saveAndValidate = true);

    // Called whenever the user, or the program, chooses another item of
    // combo box `id`.
    void onSelectionChanged(int id, std::function<void()> handler);

protected:
    virtual void DoDataExchange(DataExchange& exchange);
    // One exchange from the variables to the controls. True: focus the first
    // tab stop.
    virtual bool OnInitDialog();
    // Takes the controls in and closes only when nothing was refused.
    virtual void OnOK();
    // Closes without any exchange.
    virtual void OnCancel();
    // The close box, Alt+F4, the system menu's Close: runs what Cancel runs.
    virtual void OnClose();
    // A system menu command. Commands a dialog does not handle go on to the
    // system, which closes the dialog on Close.
    virtual void OnSysCommand(unsigned commandId, long parameter);

    // Routes clicks of the push button `id` to `handler`; a button without
    // one runs OnOK or OnCancel when it is OK or Cancel.
    void onClicked(int id, std::function<void()> handler);

private:
    bool OnInit() final;
    void OnButtonClicked(int id) final;
    void OnSelectionChanged(int id) final;
    void OnCloseBox() final;
    bool OnSystemCommand(unsigned commandId, long parameter) final;
    void PlaceCentred() final;

    platform::MessageBoxes& messageBoxes_;
    std::map<int, std::function<void()>> clickHandlers_;
    std::map<int, std::function<void()>> selectionHandlers_;
    bool sysCommandHandled_ = false;
};

}  // namespace terrafold::ui
