#include "ui/platform/template_dialog.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ui/platform/data_exchange.h"
#include "ui/platform/win32/utf16.h"

namespace terrafold::platform {

// The dialog manager's callback: it finds the dialog object in the
// window's user data, which WM_INITDIALOG brings.
struct DialogProcedure {
    static INT_PTR CALLBACK handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_INITDIALOG) {
            SetWindowLongPtrW(window, DWLP_USER, lParam);
            // Set here and not from Create's return value, because OnInitDialog runs before
            // CreateDialogParamW returns and already needs the window.
            reinterpret_cast<TemplateDialog*>(lParam)->window_ = window;
        }
        auto* dialog = reinterpret_cast<TemplateDialog*>(GetWindowLongPtrW(window, DWLP_USER));
        // Messages that come before WM_INITDIALOG, such as WM_SETFONT, find no object yet and are
        // left to the dialog manager.
        if (!dialog) return FALSE;
        INT_PTR result = dialog->handleMessage(message, wParam, lParam);
        // This is the last message a window gets. Clearing window_ makes hwnd() null and keeps the
        // destructor from destroying the window a second time.
        if (message == WM_NCDESTROY) {
            SetWindowLongPtrW(window, DWLP_USER, 0);
            dialog->window_ = nullptr;
            dialog->systemMenu_.reset();
        }
        return result;
    }
};

TemplateDialog::TemplateDialog(int templateId, MessageBoxes& messageBoxes, TemplateDialog* owner)
    : templateId_(templateId),
      messageBoxes_(messageBoxes),
      owner_(owner)
{
}

TemplateDialog::~TemplateDialog()
{
    // DialogBoxParamW destroys a modal window itself; only a window from Create that is still open
    // is left to this object.
    if (window_ && !modal_) DestroyWindow(window_);
}

std::intptr_t TemplateDialog::DoModal()
{
    // Set before the window exists, since EndDialog reads it and may be called as early as
    // OnInitDialog.
    modal_ = true;
    return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId_), owner_ ? owner_->hwnd() : nullptr,
                           DialogProcedure::handle, reinterpret_cast<LPARAM>(this));
}

HWND__* TemplateDialog::Create()
{
    modal_ = false;
    return CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId_),
                              owner_ ? owner_->hwnd() : nullptr, DialogProcedure::handle,
                              reinterpret_cast<LPARAM>(this));
}

bool TemplateDialog::UpdateData(bool saveAndValidate)
{
    auto direction = saveAndValidate ? DataExchange::Direction::fromControls : DataExchange::Direction::toControls;
    DataExchange exchange(*this, direction, messageBoxes_);
    DoDataExchange(exchange);
    return !exchange.refused();
}

// A control the dialog code names but the template lacks is a fault of the
// build, as on Linux: the program stops naming it.
HWND__* TemplateDialog::item(int id) const
{
    HWND control = GetDlgItem(window_, id);
    if (!control) {
        std::fprintf(stderr, "template %d has no control %d\n", templateId_, id);
        std::abort();
    }
    return control;
}

std::string TemplateDialog::itemText(int id) const
{
    HWND control = item(id);
    // The extra element is for the NUL that GetWindowTextW writes after the text.
    std::vector<wchar_t> text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    int length = GetWindowTextW(control, text.data(), static_cast<int>(text.size()));
    return utf8FromUtf16(std::wstring_view(text.data(), static_cast<std::size_t>(std::max(length, 0))));
}

void TemplateDialog::setItemText(int id, const std::string& text)
{
    SetWindowTextW(item(id), utf16FromUtf8(text).c_str());
}

bool TemplateDialog::isItemChecked(int id) const { return SendMessageW(item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void TemplateDialog::setItemChecked(int id, bool checked)
{
    SendMessageW(item(id), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TemplateDialog::focusAndSelectItem(int id)
{
    HWND control = item(id);
    // Unlike a plain SetFocus, this message lets the dialog manager keep the default button's
    // border in step with the focus.
    SendMessageW(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
    SendMessageW(control, EM_SETSEL, 0, -1);
}

void TemplateDialog::setIconResource(int id)
{
    HINSTANCE module = GetModuleHandleW(nullptr);
    auto load = [&](int width, int height) {
        // Shared icons stay with the system, so nothing here destroys them.
        return LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON, width, height, LR_DEFAULTCOLOR | LR_SHARED);
    };
    HANDLE big = load(GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
    HANDLE small = load(GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON));
    SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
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
    EndDialog(IDOK);
}

void TemplateDialog::OnCancel() { EndDialog(IDCANCEL); }

// The base version only marks the command as not handled; handleMessage then returns FALSE and the
// system carries it out. An override must call it for each command it does not handle itself, or
// Close and Move do nothing.
void TemplateDialog::OnSysCommand(unsigned, long) { passSysCommandOn_ = true; }

// A second handler for the same control replaces the first.
void TemplateDialog::onClicked(int id, std::function<void()> handler) { clickHandlers_[id] = std::move(handler); }

void TemplateDialog::EndDialog(std::intptr_t result)
{
    // ::EndDialog makes DoModal return `result`. A window from Create has no modal loop to end, so
    // it is destroyed directly and `result` is dropped.
    if (modal_) {
        ::EndDialog(window_, result);
        return;
    }
    DestroyWindow(window_);
}

std::intptr_t TemplateDialog::handleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return initialise() ? TRUE : FALSE;
    case WM_COMMAND:
        // Clicks, Enter (the default button or OK) and Escape (Cancel) all
        // come as a button's click.
        if (HIWORD(wParam) != BN_CLICKED) return FALSE;
        clicked(LOWORD(wParam) == kIdOk ? buttonEnterPresses() : LOWORD(wParam));
        return TRUE;
    case WM_SYSCOMMAND:
        passSysCommandOn_ = false;
        OnSysCommand(static_cast<unsigned>(wParam), static_cast<long>(lParam));
        return passSysCommandOn_ ? FALSE : TRUE;
    default:
        return FALSE;
    }
}

// The system menu exists before OnInitDialog, which may extend it; the
// window is centred after it, once its size and contents are final.
bool TemplateDialog::initialise()
{
    if (GetWindowLongW(window_, GWL_STYLE) & WS_SYSMENU) {
        // FALSE asks for this window's own copy of the menu, so items appended to it show up in no
        // other window.
        systemMenu_ = std::make_unique<SystemMenu>(::GetSystemMenu(window_, FALSE));
    }
    bool focusFirstTabStop = OnInitDialog();
    if (GetWindowLongW(window_, GWL_STYLE) & DS_CENTER) centreOverOwner();
    return focusFirstTabStop;
}

// The dialog manager may send OK for Enter while a push button has the
// focus: Wine's does unless Tab brought the focus there, so for the focus it
// gives at start and after a click of the mouse. Whichever way the focus
// came, the push button that has it is the one Enter presses; on any other
// control Enter stays OK. An OK button clicked has the focus itself, and
// stays OK too.
int TemplateDialog::buttonEnterPresses() const
{
    HWND focus = GetFocus();
    if (!focus || GetParent(focus) != window_) return kIdOk;
    auto code = SendMessageW(focus, WM_GETDLGCODE, 0, 0);
    if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) return kIdOk;
    return GetDlgCtrlID(focus);
}

void TemplateDialog::clicked(int id)
{
    auto handler = clickHandlers_.find(id);
    if (handler != clickHandlers_.end()) {
        handler->second();
        return;
    }
    // Without a handler only OK and Cancel act; a click on another control is ignored.
    if (id == kIdOk) OnOK();
    if (id == kIdCancel) OnCancel();
}

// Over the owner, or in the middle of the work area when there is none,
// and never beyond the work area's edges. Both windows count with their
// frames.
void TemplateDialog::centreOverOwner()
{
    RECT placed{};
    GetWindowRect(window_, &placed);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(owner_ ? owner_->hwnd() : window_, MONITOR_DEFAULTTOPRIMARY), &monitor);
    RECT workArea = monitor.rcWork;
    RECT area = workArea;
    if (owner_ && owner_->hwnd()) GetWindowRect(owner_->hwnd(), &area);

    LONG width = placed.right - placed.left;
    LONG height = placed.bottom - placed.top;
    LONG left = area.left + (area.right - area.left - width) / 2;
    LONG top = area.top + (area.bottom - area.top - height) / 2;
    // In a work area from 0 to 1920, a dialog 400 wide over an owner from 1700 to 1900 would start
    // at 1600 and is pulled back to 1520. The left and top limits are applied last, so a dialog
    // larger than the work area keeps its top left corner visible.
    left = std::max(std::min(left, workArea.right - width), workArea.left);
    top = std::max(std::min(top, workArea.bottom - height), workArea.top);
    SetWindowPos(window_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace terrafold::platform
