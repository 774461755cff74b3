#include "ui/platform/dialog_window.h"

#include <windows.h>
// commctrl.h builds on the types windows.h declares.
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ui/platform/win32/utf16.h"

namespace terrafold::platform {
namespace {

// The message that brings the tasks other threads posted.
constexpr UINT kRunPostedTasks = WM_APP + 1;

// The progress bars count in thousandths.
constexpr int kProgressSteps = 1000;

// A template may hold a progress bar, a common control: its class is
// registered before any template is made into a window.
void registerCommonControls()
{
    static const bool registered = [] {
        INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
        return InitCommonControlsEx(&controls) != FALSE;
    }();
    (void)registered;
}

bool hasClass(HWND window, const wchar_t* name)
{
    wchar_t found[64] = {};
    GetClassNameW(window, found, 64);
    return lstrcmpiW(found, name) == 0;
}

// The largest size of `width` x `height` proportions that fits `room`.
SIZE fittedSize(int width, int height, SIZE room)
{
    if (static_cast<long long>(room.cx) * height <= static_cast<long long>(room.cy) * width) {
        return SIZE{room.cx, std::max(1L, static_cast<LONG>(static_cast<long long>(room.cx) * height / width))};
    }
    return SIZE{std::max(1L, static_cast<LONG>(static_cast<long long>(room.cy) * width / height)), room.cy};
}

// The picture at `size`, each pixel the nearest sample's: the picture shows
// the matrix, not a photograph of it. Rows of 24 bits, so that the static
// control finds no transparency in it.
HBITMAP scaledBitmap(const Picture& picture, SIZE size)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = size.cx;
    info.bmiHeader.biHeight = -size.cy;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) return nullptr;
    auto* rows = static_cast<std::uint8_t*>(bits);
    std::size_t stride = (static_cast<std::size_t>(size.cx) * 3 + 3) / 4 * 4;
    for (LONG y = 0; y < size.cy; ++y) {
        std::size_t sourceRow = static_cast<std::size_t>(y) * picture.height / size.cy;
        for (LONG x = 0; x < size.cx; ++x) {
            std::size_t sourceColumn = static_cast<std::size_t>(x) * picture.width / size.cx;
            std::uint32_t rgb = picture.pixels[sourceRow * picture.width + sourceColumn];
            std::uint8_t* pixel = rows + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 3;
            pixel[0] = static_cast<std::uint8_t>(rgb);
            pixel[1] = static_cast<std::uint8_t>(rgb >> 8);
            pixel[2] = static_cast<std::uint8_t>(rgb >> 16);
        }
    }
    GdiFlush();
    return bitmap;
}

}  // namespace

// The dialog manager's callback: it finds the dialog object in the
// window's user data, which WM_INITDIALOG brings. The Win32 API carries the
// object's address as an integer both ways (LPARAM, DWLP_USER).
struct DialogProcedure {
    static INT_PTR CALLBACK handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_INITDIALOG) {
            SetWindowLongPtrW(window, DWLP_USER, lParam);
            reinterpret_cast<NativeDialog*>(lParam)->window_ = window;  // NOLINT(performance-no-int-to-ptr)
        }
        // NOLINTNEXTLINE(performance-no-int-to-ptr)
        auto* dialog = reinterpret_cast<NativeDialog*>(GetWindowLongPtrW(window, DWLP_USER));
        if (!dialog) return FALSE;
        INT_PTR result = dialog->handleMessage(message, wParam, lParam);
        if (message == WM_NCDESTROY) {
            SetWindowLongPtrW(window, DWLP_USER, 0);
            dialog->postTarget_ = nullptr;
            dialog->window_ = nullptr;
            dialog->systemMenu_.reset();
        }
        return result;
    }
};

NativeDialog::NativeDialog(int templateId, NativeDialog* owner) : templateId_(templateId), owner_(owner) {}

NativeDialog::~NativeDialog()
{
    if (window_ && !modal_) DestroyWindow(window_);
    for (auto& [id, bitmap] : pictures_) DeleteObject(bitmap);
}

std::intptr_t DialogWindow::DoModal()
{
    registerCommonControls();
    modal_ = true;
    NativeDialog* dialog = this;
    return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId_), owner_ ? owner_->hwnd() : nullptr,
                           DialogProcedure::handle, reinterpret_cast<LPARAM>(dialog));
}

NativeWindow& DialogWindow::nativeWindow() { return *window_; }

SystemMenu* DialogWindow::GetSystemMenu() const { return systemMenu_.get(); }

HWND__* NativeDialog::Create()
{
    registerCommonControls();
    modal_ = false;
    return CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId_),
                              owner_ ? owner_->hwnd() : nullptr, DialogProcedure::handle,
                              reinterpret_cast<LPARAM>(this));
}

// A control the dialog code names but the template lacks is a fault of the
// build, as on Linux: the program stops naming it.
HWND__* NativeDialog::item(int id) const
{
    HWND control = GetDlgItem(window_, id);
    if (!control) {
        std::fprintf(stderr, "template %d has no control %d\n", templateId_, id);
        std::abort();
    }
    return control;
}

std::string DialogWindow::itemText(int id) const
{
    HWND control = item(id);
    std::vector<wchar_t> text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    int length = GetWindowTextW(control, text.data(), static_cast<int>(text.size()));
    return utf8FromUtf16(std::wstring_view(text.data(), static_cast<std::size_t>(std::max(length, 0))));
}

void DialogWindow::setItemText(int id, const std::string& text)
{
    SetWindowTextW(item(id), utf16FromUtf8(text).c_str());
}

bool DialogWindow::isItemChecked(int id) const { return SendMessageW(item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void DialogWindow::setItemChecked(int id, bool checked)
{
    SendMessageW(item(id), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void DialogWindow::focusAndSelectItem(int id)
{
    HWND control = item(id);
    SendMessageW(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
    SendMessageW(control, EM_SETSEL, 0, -1);
}

void DialogWindow::setIconResource(int id)
{
    HINSTANCE module = GetModuleHandleW(nullptr);
    auto load = [&](int width, int height) {
        return LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON, width, height, LR_DEFAULTCOLOR | LR_SHARED);
    };
    HANDLE big = load(GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
    HANDLE small = load(GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON));
    SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
}

void DialogWindow::enableItem(int id, bool enabled) { EnableWindow(item(id), enabled ? TRUE : FALSE); }

bool DialogWindow::isItemEnabled(int id) const { return IsWindowEnabled(item(id)) != FALSE; }

void DialogWindow::focusItem(int id) { SendMessageW(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item(id)), TRUE); }

void DialogWindow::setLabelText(int id, const std::string& text) { setItemText(id, text); }

std::string DialogWindow::labelText(int id) const { return itemText(id); }

void DialogWindow::addListItem(int id, const std::string& text)
{
    SendMessageW(item(id), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(utf16FromUtf8(text).c_str()));
}

void DialogWindow::removeListItem(int id, int index) { SendMessageW(item(id), LB_DELETESTRING, index, 0); }

int DialogWindow::listItemCount(int id) const { return static_cast<int>(SendMessageW(item(id), LB_GETCOUNT, 0, 0)); }

std::string DialogWindow::listItemText(int id, int index) const
{
    HWND list = item(id);
    LRESULT length = SendMessageW(list, LB_GETTEXTLEN, index, 0);
    if (length == LB_ERR) return {};
    std::vector<wchar_t> text(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    return utf8FromUtf16(std::wstring_view(text.data(), static_cast<std::size_t>(length)));
}

std::vector<int> DialogWindow::selectedListItems(int id) const
{
    HWND list = item(id);
    LRESULT count = SendMessageW(list, LB_GETSELCOUNT, 0, 0);
    if (count <= 0) return {};
    std::vector<int> selected(static_cast<std::size_t>(count));
    count = SendMessageW(list, LB_GETSELITEMS, selected.size(), reinterpret_cast<LPARAM>(selected.data()));
    selected.resize(static_cast<std::size_t>(std::max<LRESULT>(count, 0)));
    std::sort(selected.begin(), selected.end());
    return selected;
}

void DialogWindow::addComboItem(int id, const std::string& text)
{
    HWND choices = item(id);
    SendMessageW(choices, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(utf16FromUtf8(text).c_str()));
    // The first choice added is the one chosen, as on Linux.
    if (SendMessageW(choices, CB_GETCURSEL, 0, 0) == CB_ERR) SendMessageW(choices, CB_SETCURSEL, 0, 0);
}

int DialogWindow::comboSelection(int id) const { return static_cast<int>(SendMessageW(item(id), CB_GETCURSEL, 0, 0)); }

void DialogWindow::setComboSelection(int id, int index)
{
    if (comboSelection(id) == index) return;
    SendMessageW(item(id), CB_SETCURSEL, index, 0);
    OnSelectionChanged(id);
}

void DialogWindow::setProgress(int id, int perMille) { SendMessageW(item(id), PBM_SETPOS, perMille, 0); }

int DialogWindow::progress(int id) const { return static_cast<int>(SendMessageW(item(id), PBM_GETPOS, 0, 0)); }

void DialogWindow::setPicture(int id, const Picture& picture)
{
    HWND frame = item(id);
    HBITMAP bitmap = nullptr;
    if (!picture.empty()) {
        RECT room{};
        GetClientRect(frame, &room);
        if (room.right > 0 && room.bottom > 0) {
            bitmap = scaledBitmap(picture, fittedSize(picture.width, picture.height, SIZE{room.right, room.bottom}));
        }
    }
    SendMessageW(frame, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
    takeOwnBitmap(id, bitmap);
    // A static control given no bitmap keeps the last one's pixels on screen.
    InvalidateRect(frame, nullptr, TRUE);
}

void NativeDialog::takeOwnBitmap(int id, HBITMAP__* bitmap)
{
    auto shown = pictures_.find(id);
    if (shown != pictures_.end()) {
        DeleteObject(shown->second);
        pictures_.erase(shown);
    }
    if (bitmap) pictures_[id] = bitmap;
}

void DialogWindow::postToDialog(std::function<void()> task)
{
    HWND target = postTarget_;
    if (!target) return;
    {
        std::lock_guard lock(postedMutex_);
        posted_.push_back(std::move(task));
    }
    PostMessageW(target, kRunPostedTasks, 0, 0);
}

// One message may find several tasks, or none when an earlier one ran them:
// each runs once, in the order posted, outside the lock, so that a task may
// post again.
void NativeDialog::runPostedTasks()
{
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard lock(postedMutex_);
            if (posted_.empty()) return;
            task = std::move(posted_.front());
            posted_.pop_front();
        }
        task();
        if (!window_) return;
    }
}

void DialogWindow::EndDialog(int commandId)
{
    if (modal_) {
        ::EndDialog(window_, commandId == kIdOk ? IDOK : IDCANCEL);
        return;
    }
    DestroyWindow(window_);
}

std::intptr_t NativeDialog::handleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return initialise() ? TRUE : FALSE;
    case WM_COMMAND:
        if (HIWORD(wParam) == CBN_SELCHANGE) {
            OnSelectionChanged(LOWORD(wParam));
            return TRUE;
        }
        // Clicks, Enter (the default button or OK) and Escape (Cancel) all
        // come as a button's click.
        if (HIWORD(wParam) != BN_CLICKED) return FALSE;
        OnButtonClicked(LOWORD(wParam) == kIdOk ? buttonEnterPresses() : LOWORD(wParam));
        return TRUE;
    case WM_CLOSE:
        // The close box and the system menu's Close come here; Escape comes
        // as Cancel's click.
        OnCloseBox();
        return TRUE;
    case kRunPostedTasks:
        runPostedTasks();
        return TRUE;
    case WM_SYSCOMMAND:
        return OnSystemCommand(static_cast<unsigned>(wParam), static_cast<long>(lParam)) ? TRUE : FALSE;
    default:
        return FALSE;
    }
}

// The system menu exists before OnInit, which may extend it; the
// window is centred after it, once its size and contents are final.
bool NativeDialog::initialise()
{
    postTarget_ = window_;
    for (HWND child = GetWindow(window_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (hasClass(child, PROGRESS_CLASSW)) SendMessageW(child, PBM_SETRANGE32, 0, kProgressSteps);
    }
    if (GetWindowLongW(window_, GWL_STYLE) & WS_SYSMENU) {
        systemMenu_ = std::make_unique<SystemMenu>(::GetSystemMenu(window_, FALSE));
    }
    bool focusFirstTabStop = OnInit();
    if (GetWindowLongW(window_, GWL_STYLE) & DS_CENTER) PlaceCentred();
    return focusFirstTabStop;
}

// The dialog manager may send OK for Enter while a push button has the
// focus: Wine's does unless Tab brought the focus there, so for the focus it
// gives at start and after a click of the mouse. Whichever way the focus
// came, the push button that has it is the one Enter presses; on any other
// control Enter stays OK. An OK button clicked has the focus itself, and
// stays OK too.
int NativeDialog::buttonEnterPresses() const
{
    HWND focus = GetFocus();
    if (!focus || GetParent(focus) != window_) return kIdOk;
    auto code = SendMessageW(focus, WM_GETDLGCODE, 0, 0);
    if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) return kIdOk;
    return GetDlgCtrlID(focus);
}

namespace {

ScreenRect screenRect(const RECT& rect)
{
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace

ScreenRect DialogWindow::windowPlace() const
{
    RECT placed{};
    GetWindowRect(window_, &placed);
    return screenRect(placed);
}

std::optional<ScreenRect> DialogWindow::ownerPlace() const
{
    if (!owner_ || !owner_->hwnd()) return std::nullopt;
    RECT area{};
    GetWindowRect(owner_->hwnd(), &area);
    return screenRect(area);
}

ScreenRect DialogWindow::workArea() const
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(owner_ ? owner_->hwnd() : window_, MONITOR_DEFAULTTOPRIMARY), &monitor);
    return screenRect(monitor.rcWork);
}

void DialogWindow::moveWindowTo(ScreenPoint place)
{
    SetWindowPos(window_, nullptr, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace terrafold::platform
