// The main dialog and the About box on Windows' own dialog manager, created
// from the program's templates and driven through their windows: the
// controls Windows made, the data exchange, the command frames through
// faked services, and the About box through the system menu.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/io/utf8_paths.h"
#include "core/workspace.h"
#include "terrafold_version.h"
#include "tests/support/matrix_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/fake_services.h"
#include "tests/ui/field_text_cases.h"
#include "tests/ui/win32/window_inspection.h"
#include "ui/platform/win32/utf16.h"
#include "ui/resource_ids.h"
#include "ui/terrafold_dlg.h"

using namespace terrafold;
using namespace terrafold::testing;
using namespace terrafold::ui;

namespace {

// The Windows headers give RECT no comparison of its own.
bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// One row of the expected layout. An id of -1 marks a label, which no test looks up by id; labels
// are told apart by their place in the order.
struct ExpectedControl {
    int id;
    const char* windowClass;
    const char* text;
    int x, y, width, height;  // dialog units
};

// The main dialog as its template lays it out, in template order; the
// edits show the start values.
const ExpectedControl kMainDialogControls[] = {
    {kReadMatrixButton, "Button", "Read DEM Matrix ( signed integer 16 bit )", 7, 78, 140, 20},
    {kScaleEdit, "Edit", "0", 263, 7, 40, 14},
    {-1, "Static", "Scale heights by", 189, 9, 59, 8},
    {kSaveMapCfgButton, "Button", "Save Map files ( map.bmp + scenery.cfg )", 7, 132, 140, 20},
    {kHeightMaxEdit, "Edit", "0", 80, 26, 40, 14},
    {kHeightMinEdit, "Edit", "0", 80, 7, 40, 14},
    {-1, "Static", "Height min", 13, 9, 59, 8},
    {kOffsetEdit, "Edit", "0", 263, 26, 40, 14},
    {-1, "Static", "Offset heights by", 189, 28, 59, 8},
    {-1, "Static", "Height max", 13, 29, 59, 8},
    {kGreyscaleCheckBox, "Button", "Greyscale palette", 223, 71, 80, 10},
    {kColumnsEdit, "Edit", "0", 263, 46, 40, 14},
    {-1, "Static", "Columns", 189, 49, 59, 8},
    {kRowsEdit, "Edit", "0", 80, 46, 40, 14},
    {-1, "Static", "Rows", 13, 49, 59, 8},
    {kSaveEditableButton, "Button", "Save Editable Bitmap", 163, 105, 140, 20},
    {kConvertBitmapButton, "Button", "Convert Bitmap into Matrix", 163, 132, 140, 20},
    {kSaveMapIniButton, "Button", "Save Map files ( dtm.bmp + scenery.ini )", 7, 105, 140, 20},
};

}  // namespace

// The main dialog made modeless on a Workspace of its own, its services
// faked, in a temporary working folder holding a small matrix.
class Win32DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Taken before anything moves the working folder, since TearDown has to return to it.
        startFolder = std::filesystem::current_path();
        matrixFolder = folder.path() / "Zürich äö";
        std::filesystem::create_directories(matrixFolder);
        terrafold::testing::writeMatrix(matrixFolder, "alps", 3, 4, terrafold::testing::placeSamples(3, 4));
        // The working folder is the parent of the matrix folder, not the matrix folder itself, so
        // a test can see that reading a matrix moves it there.
        std::filesystem::current_path(folder.path());
        dialog = std::make_unique<CTerrafoldDlg>(workspace, fakes.services());
        window = dialog->Create();
        ASSERT_NE(window, nullptr);
    }

    void TearDown() override
    {
        // The dialog goes first, while the workspace and the fakes it was given still exist. The
        // working folder then moves out of the temporary one, because Windows won't remove a
        // folder that is a process's current one.
        dialog.reset();
        std::filesystem::current_path(startFolder);
    }

    HWND item(int id) const { return GetDlgItem(window, id); }
    // BM_CLICK makes the button notify its dialog as a mouse click would. The message is sent, not
    // posted, so the whole command has run by the time this returns and its results can be checked
    // at once.
    void click(int id) { SendMessageW(item(id), BM_CLICK, 0, 0); }
    // Replaces the field's whole text without moving the focus. The workspace doesn't change until
    // the dialog takes its fields in.
    void type(int id, const std::string& text) { SetWindowTextW(item(id), platform::utf16FromUtf8(text).c_str()); }

    // Lines up one answer for one click. A failed ASSERT in here leaves only this helper, not the
    // calling test, which carries on with its own checks.
    void readMatrix()
    {
        fakes.chooser.willChoose(utf8FromPath(matrixFolder / "alps.bin"));
        click(kReadMatrixButton);
        ASSERT_EQ(workspace.matrixFileName, "alps.bin");
    }

    std::filesystem::path startFolder;
    terrafold::testing::TempFolder folder;
    std::filesystem::path matrixFolder;
    Workspace workspace;
    terrafold::testing::FakeServices fakes;
    // Declared after the workspace and the fakes so that, members being destroyed in reverse
    // order, it would go before them even without TearDown's reset.
    std::unique_ptr<CTerrafoldDlg> dialog;
    HWND window = nullptr;
};

TEST_F(Win32DialogTest, ControlsAreTheTemplatesInOrderClassTextAndDialogUnits)
{
    std::vector<HWND> children;
    // Walks the children from the top of the Z order down. The dialog manager creates controls in
    // template order, each below the one before, so this walk is the template's order.
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        children.push_back(child);
    }
    // Has to stop the test on a mismatch: the loop below indexes the table by the child's
    // position.
    ASSERT_EQ(children.size(), std::size(kMainDialogControls));
    for (std::size_t i = 0; i < children.size(); ++i) {
        const ExpectedControl& want = kMainDialogControls[i];
        SCOPED_TRACE(want.text);
        EXPECT_EQ(GetDlgCtrlID(children[i]), want.id);
        EXPECT_EQ(className(children[i]), want.windowClass);
        EXPECT_EQ(windowText(children[i]), want.text);
        EXPECT_TRUE(placeInDialog(children[i]) == dialogUnitsToPixels(window, want.x, want.y, want.width, want.height));
    }
    RECT client{};
    GetClientRect(window, &client);
    // A client area starts at 0, 0, so its right and bottom are the template's width and height,
    // without caption or borders.
    EXPECT_TRUE(client == dialogUnitsToPixels(window, 0, 0, 310, 159));
    EXPECT_EQ(windowText(window), "New Terrafold - with projection");
}

TEST_F(Win32DialogTest, TabGoesThroughTheTabStopsInTemplateOrderFromTheReadButton)
{
    // The control table without its labels: 12 of the 18 rows.
    const int expected[] = {kReadMatrixButton, kScaleEdit,          kSaveMapCfgButton,    kHeightMaxEdit,
                            kHeightMinEdit,    kOffsetEdit,         kGreyscaleCheckBox,   kColumnsEdit,
                            kRowsEdit,         kSaveEditableButton, kConvertBitmapButton, kSaveMapIniButton};
    EXPECT_EQ(GetFocus(), item(kReadMatrixButton));
    HWND stop = item(kReadMatrixButton);
    for (int id : expected) {
        EXPECT_EQ(GetDlgCtrlID(stop), id);
        stop = GetNextDlgTabItem(window, stop, FALSE);
    }
    // After twelve steps the search has wrapped round to its start, which shows that there is no
    // thirteenth tab stop.
    EXPECT_EQ(stop, item(kReadMatrixButton));
}

// No button of the main dialog is the default one: Enter in a field is OK.
TEST_F(Win32DialogTest, MainDialogHasNoDefaultButtonIsCentredAndCarriesTheIcon)
{
    for (const ExpectedControl& control : kMainDialogControls) {
        // Leaves only the push buttons: the check box is of class "Button" too, but has another
        // type in its style bits.
        if (std::string(control.windowClass) != "Button" || control.id == kGreyscaleCheckBox) continue;
        EXPECT_EQ(GetWindowLongW(item(control.id), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON) << control.text;
    }
    EXPECT_EQ(GetWindowLongW(item(kGreyscaleCheckBox), GWL_STYLE) & BS_TYPEMASK, BS_AUTOCHECKBOX);

    RECT placed{};
    GetWindowRect(window, &placed);
    RECT workArea{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
    // The sum of two opposite edges is twice the centre, which avoids halves. A window 465 wide in
    // a work area of 0 to 1920 can sit at 727 to 1192: the sums 1919 and 1920 differ by 1, half a
    // pixel off centre.
    EXPECT_LE(std::abs((placed.left + placed.right) - (workArea.left + workArea.right)), 1);
    EXPECT_LE(std::abs((placed.top + placed.bottom) - (workArea.top + workArea.bottom)), 1);

    EXPECT_NE(SendMessageW(window, WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_NE(SendMessageW(window, WM_GETICON, ICON_SMALL, 0), 0);
}

TEST_F(Win32DialogTest, TakingInAcceptsOrRefusesFieldText)
{
    for (const auto& c : terrafold::testing::kFieldTextCases) {
        SCOPED_TRACE(terrafold::testing::fieldName(c.editId) + " \"" + c.text + "\"");
        fakes.messageBoxes.shown.clear();
        terrafold::testing::setNumericFields(workspace, terrafold::testing::kValueBeforeCase);
        UpdateWindow(window);
        dialog->UpdateData(false);
        type(c.editId, c.text);

        bool accepted = dialog->UpdateData(true);

        EXPECT_EQ(accepted, c.accepted);
        EXPECT_EQ(terrafold::testing::fieldValue(workspace, c.editId),
                  c.accepted ? c.value : terrafold::testing::kValueBeforeCase);
        if (accepted) {
            EXPECT_TRUE(fakes.messageBoxes.shown.empty());
            continue;
        }
        ASSERT_EQ(fakes.messageBoxes.shown.size(), 1u);
        EXPECT_EQ(fakes.messageBoxes.shown[0].text, terrafold::testing::refusalOf(c.editId));
        EXPECT_EQ(fakes.messageBoxes.shown[0].caption, "win32_dialog_tests");
        EXPECT_EQ(fakes.messageBoxes.shown[0].owner, window);
        EXPECT_EQ(GetFocus(), item(c.editId));
        DWORD start = 0;
        DWORD end = 0;
        SendMessageW(item(c.editId), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 0u);
        EXPECT_EQ(end, static_cast<DWORD>(GetWindowTextLengthW(item(c.editId))));
    }
}

// A refused field stops the exchange: the fields after it keep their values.
TEST_F(Win32DialogTest, RefusedFieldStopsTheExchangeAndShownValuesAreLocaleFree)
{
    type(kScaleEdit, "2.5");
    type(kHeightMinEdit, "abc");
    type(kOffsetEdit, "9");
    type(kRowsEdit, "4");
    SendMessageW(item(kGreyscaleCheckBox), BM_SETCHECK, BST_CHECKED, 0);

    // The scale comes before the refused minimum height and is kept. Offset, rows and the check
    // box come after it and stay at their start values, although their controls hold new ones.
    EXPECT_FALSE(dialog->UpdateData(true));
    EXPECT_EQ(workspace.scale, 2.5f);
    EXPECT_EQ(workspace.offset, 0.0f);
    EXPECT_EQ(workspace.rows, 0);
    EXPECT_EQ(workspace.greyscale, 0);

    // 4807.25 is exact in a float and has six digits, so the text shown must match to the last
    // digit, with a point whatever the locale.
    workspace.heightMax = 4807.25f;
    workspace.greyscale = 1;
    dialog->UpdateData(false);
    EXPECT_EQ(windowText(item(kHeightMaxEdit)), "4807.25");
    EXPECT_EQ(SendMessageW(item(kGreyscaleCheckBox), BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(Win32DialogTest, ReadGoesThroughTheChooserIntoTheMatrixFolder)
{
    readMatrix();
    ASSERT_EQ(fakes.chooser.calls.size(), 1u);
    EXPECT_EQ(fakes.chooser.calls[0].settings.title, "Select matrix file to load");
    EXPECT_EQ(fakes.chooser.calls[0].settings.filter, "Matrix Files (*.bin)");
    EXPECT_EQ(fakes.chooser.calls[0].owner, window);
    EXPECT_EQ(std::filesystem::current_path(), matrixFolder);
    EXPECT_EQ(windowText(item(kColumnsEdit)), "4");
    EXPECT_EQ(windowText(item(kRowsEdit)), "3");
    EXPECT_TRUE(fakes.events.empty());
}

// Each command that writes files, after a read, against what terrafold-cli
// writes from the same matrix.
TEST_F(Win32DialogTest, EachSaveCommandBeepsTitlesAndWritesWhatTheCliWrites)
{
    const struct {
        int button;
        std::vector<std::string> cliArguments;
        std::vector<std::string> outputs;
    } cases[] = {
        {kSaveMapCfgButton,
         {"map", "alps.bin", "--layout", "cfg", "--scale=12.5", "--offset=-100"},
         {"map.bmp", "scenery.cfg"}},
        {kSaveMapIniButton,
         {"map", "alps.bin", "--layout", "ini", "--scale=12.5", "--offset=-100"},
         {"dtm.bmp", "scenery.ini"}},
        {kSaveEditableButton, {"export", "alps.bin"}, {"editable.bmp"}},
    };
    readMatrix();
    // The fields hold six digits: a scale typed in, not the one derived
    // from the heights, goes through both programs unchanged.
    type(kScaleEdit, "12.5");
    type(kOffsetEdit, "-100");
    std::filesystem::path cliFolder = folder.path() / "cli";
    std::filesystem::create_directories(cliFolder);
    for (const char* name : {"alps.bin", "alps.hdr"}) std::filesystem::copy(matrixFolder / name, cliFolder / name);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outputs[0]);
        fakes.events.clear();
        click(c.button);
        EXPECT_EQ(fakes.events, terrafold::testing::kFinished);
        EXPECT_EQ(windowText(window), "Done !");
        ASSERT_EQ(terrafold::testing::runProgram(TERRAFOLD_CLI_PATH, c.cliArguments, cliFolder).exitCode, 0);
        for (const std::string& name : c.outputs) {
            std::vector<std::uint8_t> written = terrafold::testing::readFileBytes(matrixFolder / name);
            EXPECT_FALSE(written.empty()) << name;
            EXPECT_EQ(written, terrafold::testing::readFileBytes(cliFolder / name)) << name;
        }
    }
}

TEST_F(Win32DialogTest, SaveEditableBeforeAnyMatrixStopsAtPleaseWaitAndCancelledConvertDoesNothing)
{
    click(kSaveEditableButton);
    EXPECT_EQ(fakes.events, terrafold::testing::kStoppedEarly);
    EXPECT_EQ(windowText(window), "Please wait...");

    fakes.events.clear();
    click(kConvertBitmapButton);
    EXPECT_TRUE(fakes.events.empty());
    ASSERT_EQ(fakes.chooser.calls.size(), 1u);
    EXPECT_EQ(fakes.chooser.calls[0].settings.title, "Select bitmap file to load");
    EXPECT_EQ(fakes.chooser.calls[0].settings.filter, "Bitmap Files (*.bmp)");
}

namespace {

// What the About box showed, seen from a timer inside its modal loop, which
// then clicks its OK button.
struct AboutBoxSeen {
    bool opened = false;
    HWND owner = nullptr;
    LONG okButtonType = 0;
    LONG iconStyle = 0;
    std::vector<std::string> texts;  // of the controls after the icon
};
// Global because a timer callback is given no pointer of the caller's.
AboutBoxSeen aboutSeen;

// Runs inside the About box's own message loop, at each tick until the box is found. Everything is
// read before the click, which destroys the box.
void CALLBACK answerAboutBox(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND about = FindWindowW(L"#32770", L"About terrafold");
    if (!about) return;
    // Stops the ticks before the click, so the box is recorded once.
    KillTimer(nullptr, timer);
    aboutSeen.opened = true;
    aboutSeen.owner = GetWindow(about, GW_OWNER);
    aboutSeen.okButtonType = GetWindowLongW(GetDlgItem(about, IDOK), GWL_STYLE) & BS_TYPEMASK;
    // The icon is the box's first child; the loop below starts after it and collects the remaining
    // texts in order.
    HWND icon = GetWindow(about, GW_CHILD);
    aboutSeen.iconStyle = GetWindowLongW(icon, GWL_STYLE) & SS_TYPEMASK;
    for (HWND child = GetWindow(icon, GW_HWNDNEXT); child; child = GetWindow(child, GW_HWNDNEXT)) {
        aboutSeen.texts.push_back(windowText(child));
    }
    SendMessageW(GetDlgItem(about, IDOK), BM_CLICK, 0, 0);
}

}  // namespace

TEST_F(Win32DialogTest, SystemMenuEndsWithAboutItemThatOpensTheAboutBox)
{
    HMENU menu = GetSystemMenu(window, FALSE);
    wchar_t text[64] = {};
    ASSERT_GT(GetMenuStringW(menu, kAboutCommand, text, 64, MF_BYCOMMAND), 0);
    EXPECT_EQ(platform::utf8FromUtf16(text), "&About terrafold...");
    // Our item comes after a separator of its own (Wine may add items of
    // its own after it).
    int count = GetMenuItemCount(menu);
    int position = 0;
    while (position < count && GetMenuItemID(menu, position) != kAboutCommand) ++position;
    // The lookup by command above has shown that the item exists, so the search ended on it. Being
    // past 0, it has an item before it to test.
    ASSERT_GT(position, 0);
    EXPECT_TRUE(GetMenuState(menu, static_cast<UINT>(position - 1), MF_BYPOSITION) & MF_SEPARATOR);

    aboutSeen = {};
    // Set before the command is sent, because the send does not return until the modal box has
    // closed.
    UINT_PTR timer = SetTimer(nullptr, 0, 20, answerAboutBox);
    SendMessageW(window, WM_SYSCOMMAND, kAboutCommand, 0);
    // Matters when the box never opened and the callback never stopped its timer.
    KillTimer(nullptr, timer);

    EXPECT_TRUE(aboutSeen.opened);
    EXPECT_EQ(aboutSeen.owner, window);
    EXPECT_EQ(aboutSeen.okButtonType, BS_DEFPUSHBUTTON);
    EXPECT_EQ(aboutSeen.iconStyle, SS_ICON);
    EXPECT_EQ(aboutSeen.texts,
              (std::vector<std::string>{"terrafold Version " TERRAFOLD_VERSION, "Elevation matrix to scenery", "OK"}));
    // Closing the About box must leave the main dialog open.
    EXPECT_TRUE(IsWindow(window));
}

namespace {

// The key a timer presses in the offset field of the modal dialog, once it
// is up, after typing "9" there.
struct KeyInField {
    CTerrafoldDlg* dialog = nullptr;
    WPARAM key = 0;
};
// Global for the same reason as aboutSeen; set anew before each modal run.
KeyInField keyInField;

void CALLBACK pressKeyInOffsetField(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND window = keyInField.dialog->hwnd();
    // The ticks start before DoModal has created its window, so early ones find no handle or a
    // hidden window and wait for the next.
    if (!window || !IsWindowVisible(window)) return;
    KillTimer(nullptr, timer);
    HWND field = GetDlgItem(window, kOffsetEdit);
    SetWindowTextW(field, L"9");
    // Moves the focus through the dialog manager, which also keeps its default button in step;
    // TRUE says that the first parameter is the control's handle.
    SendMessageW(window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(field), TRUE);
    // Posted, not sent: only a message taken from the queue passes through the modal loop, where
    // the dialog manager turns Enter into OK and Escape into Cancel. Sent straight to the edit,
    // the key would miss that step.
    PostMessageW(field, WM_KEYDOWN, keyInField.key, 0);
    PostMessageW(field, WM_KEYUP, keyInField.key, 0);
}

}  // namespace

// Run modally, Enter in a field takes the values in and closes with OK;
// Escape closes with Cancel and takes nothing in.
TEST_F(Win32DialogTest, EnterInFieldTakesValuesInAndEscapeDoesNot)
{
    const struct {
        WPARAM key;
        std::intptr_t closedWith;
        float offset;
    } cases[] = {
        {VK_RETURN, IDOK, 9.0f},
        {VK_ESCAPE, IDCANCEL, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // A new workspace for each case starts with offset 0, so the 9 taken in by Enter can't
        // pass over into the Escape case.
        Workspace modalWorkspace;
        CTerrafoldDlg modal(modalWorkspace, fakes.services());
        keyInField = {&modal, c.key};
        UINT_PTR timer = SetTimer(nullptr, 0, 20, pressKeyInOffsetField);

        // Blocks until the posted key closes the dialog, so the timer has to be running already.
        std::intptr_t closedWith = modal.DoModal();

        KillTimer(nullptr, timer);
        EXPECT_EQ(closedWith, c.closedWith);
        EXPECT_EQ(modalWorkspace.offset, c.offset);
    }
}

namespace {

// One thing a user does in the modal dialog: a key pressed and released
// where the focus is, or a click of the mouse in the middle of a control.
struct UserAction {
    WPARAM key;
    int clickedControl;
};
constexpr UserAction press(WPARAM key) { return {key, 0}; }
constexpr UserAction clickOn(int id) { return {0, id}; }

// A timer does one action at each tick once the dialog is up; the next
// tick comes only when the queue is empty, after the last action's messages.
// Keys go where the focus is, which only the active window has: a dialog
// that another window took that from is made active again first, and gets
// back the focus it had, before the action. One still open five seconds
// after the start is closed, and counts as stuck.
struct ScriptedUser {
    CTerrafoldDlg* dialog = nullptr;
    std::vector<UserAction> actions;
    std::size_t next = 0;
    int ticks = 0;
    bool stuck = false;
};
ScriptedUser scriptedUser;
constexpr int kTicksBeforeStuck = 250;

void act(HWND window, const UserAction& action)
{
    if (action.key != 0) {
        HWND focus = GetFocus();
        PostMessageW(focus, WM_KEYDOWN, action.key, 0);
        PostMessageW(focus, WM_KEYUP, action.key, 0);
        return;
    }
    HWND control = GetDlgItem(window, action.clickedControl);
    RECT area{};
    GetClientRect(control, &area);
    LPARAM middle = MAKELPARAM(area.right / 2, area.bottom / 2);
    PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, middle);
    PostMessageW(control, WM_LBUTTONUP, 0, middle);
}

void CALLBACK actNext(HWND, UINT, UINT_PTR, DWORD)
{
    HWND window = scriptedUser.dialog->hwnd();
    if (!window || !IsWindowVisible(window) || scriptedUser.stuck) return;
    if (++scriptedUser.ticks == kTicksBeforeStuck) {
        scriptedUser.stuck = true;
        PostMessageW(window, WM_CLOSE, 0, 0);
        return;
    }
    if (scriptedUser.next == scriptedUser.actions.size()) return;
    if (GetForegroundWindow() != window || !IsChild(window, GetFocus())) {
        SetForegroundWindow(window);
        return;
    }
    act(window, scriptedUser.actions[scriptedUser.next++]);
}

}  // namespace

// Enter presses the push button that has the focus, whether the focus is
// there from the start, came by Tab or by a click of the mouse; in a field
// it is OK, whichever button had the focus before. Escape, pressed last,
// closes whatever is still open.
TEST_F(Win32DialogTest, EnterPressesTheFocusedButtonHoweverItGotThere)
{
    // The fixture's own dialog goes first: each time a modal one closes, the
    // window manager would hand it the focus, at a moment of its own.
    dialog.reset();
    const std::string matrixChooser = "Select matrix file to load";
    const std::string bitmapChooser = "Select bitmap file to load";
    const struct {
        const char* path;
        std::vector<UserAction> actions;
        std::vector<std::string> choosersAsked;
        terrafold::testing::EventLog events;
        std::intptr_t closedWith;
    } cases[] = {
        {"focus at start", {press(VK_RETURN)}, {matrixChooser}, {}, IDCANCEL},
        {"Tab onto a button",
         {press(VK_TAB), press(VK_TAB), press(VK_RETURN)},
         {},
         terrafold::testing::kFinished,
         IDCANCEL},
        {"mouse", {clickOn(kConvertBitmapButton), press(VK_RETURN)}, {bitmapChooser, bitmapChooser}, {}, IDCANCEL},
        {"Tab onto a button, then the mouse",
         {press(VK_TAB), press(VK_TAB), clickOn(kConvertBitmapButton), press(VK_RETURN)},
         {bitmapChooser, bitmapChooser},
         {},
         IDCANCEL},
        {"Tab over a button into a field",
         {press(VK_TAB), press(VK_TAB), press(VK_TAB), press(VK_RETURN)},
         {},
         {},
         IDOK},
        {"mouse on a button, then in a field",
         {clickOn(kConvertBitmapButton), clickOn(kOffsetEdit), press(VK_RETURN)},
         {bitmapChooser},
         {},
         IDOK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        fakes.chooser.calls.clear();
        fakes.events.clear();
        Workspace modalWorkspace;
        CTerrafoldDlg modal(modalWorkspace, fakes.services());
        scriptedUser = {&modal, c.actions};
        scriptedUser.actions.push_back(press(VK_ESCAPE));
        UINT_PTR timer = SetTimer(nullptr, 0, 20, actNext);

        std::intptr_t closedWith = modal.DoModal();

        KillTimer(nullptr, timer);
        std::vector<std::string> asked;
        for (const auto& call : fakes.chooser.calls) asked.push_back(call.settings.title);
        EXPECT_EQ(asked, c.choosersAsked);
        EXPECT_EQ(fakes.events, c.events);
        EXPECT_EQ(closedWith, c.closedWith);
        EXPECT_FALSE(scriptedUser.stuck);
    }
}
