// The convert window on Windows' own dialog manager, made from the
// program's template and driven through its window as a user drives it,
// over the real conversion module; its output and its refusals are held
// against terrafold-cli's convert. Also the choosers' lists, and the
// program itself: its version, its icon, and its window over the module
// found beside it.
#include <gtest/gtest.h>
#include <windows.h>
// commctrl.h builds on the types windows.h declares.
#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <locale>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/io/utf8_paths.h"
#include "dem/conversion_module_loader.h"
#include "terrafold_version.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/convert_fakes.h"
#include "tests/ui/convert_window_cases.h"
#include "tests/ui/fake_services.h"
#include "tests/ui/win32/window_inspection.h"
#include "ui/convert_dlg.h"
#include "ui/convert_resource_ids.h"
#include "ui/platform/win32/files_chooser.h"
#include "ui/platform/win32/utf16.h"

using namespace terrafold;
using namespace terrafold::testing;
using terrafold::testing::WindowFields;

namespace {

std::set<std::string> namesIn(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(utf8FromPath(entry.path().filename()));
    return names;
}

// An ASCII grid in WGS 84 of `size` x `size` samples `1 / (size - 1)` of a
// degree apart, whose sample centres run from `west` to west + 1 and from
// `south` to south + 1, heights from `height(column, row)`, -32768 for none.
template <typename Height>
std::string writeGrid(const std::filesystem::path& folder, const std::string& name, int west, int south, int size,
                      Height height)
{
    double spacing = 1.0 / (size - 1);
    std::ostringstream grid;
    grid.imbue(std::locale::classic());
    grid << std::setprecision(17) << "ncols " << size << "\nnrows " << size << "\nxllcorner " << west - spacing / 2
         << "\nyllcorner " << south - spacing / 2 << "\ncellsize " << spacing << "\nNODATA_value -32768\n";
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) grid << (column ? " " : "") << height(column, row);
        grid << '\n';
    }
    terrafold::testing::writeTextFile(folder / (name + ".asc"), grid.str());
    terrafold::testing::writeTextFile(
        folder / (name + ".prj"),
        "GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\",6378137,298.257223563]],"
        "PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]]");
    return utf8FromPath(folder / (name + ".asc"));
}

// 61 x 61 samples over 7..8 E, 46..47 N with a void in the middle; the
// heights curve, so that each resampling gives heights of its own.
std::string writeTile(const std::filesystem::path& folder)
{
    return writeGrid(folder, "tile", 7, 46, 61, [](int column, int row) {
        if (column > 28 && column < 32 && row > 28 && row < 32) return -32768;
        return 400 + 13 * column + 7 * row + (column * row % 17) * 5;
    });
}

// One control as the template describes it.
struct TemplateControl {
    int id;
    std::string kind;
    std::string text;
    int x, y, width, height;
};

// The controls of the template both systems' layers read, in its order;
// each stands on a line of its own in the file.
std::vector<TemplateControl> templateControls()
{
    std::ifstream file(std::filesystem::path(TERRAFOLD_CONVERT_TEMPLATE_PATH));
    std::stringstream text;
    text << file.rdbuf();
    const std::regex control(
        R"re(\{\s*"id":\s*(-?\d+),\s*"kind":\s*"(\w+)",\s*"text":\s*"([^"]*)",\s*"rect":\s*\[(\d+),\s*(\d+),\s*(\d+),\s*(\d+)\]\s*\})re");
    std::vector<TemplateControl> controls;
    std::string all = text.str();
    for (std::sregex_iterator match(all.begin(), all.end(), control), end; match != end; ++match) {
        controls.push_back({std::stoi((*match)[1]), (*match)[2], (*match)[3], std::stoi((*match)[4]),
                            std::stoi((*match)[5]), std::stoi((*match)[6]), std::stoi((*match)[7])});
    }
    return controls;
}

const char* windowClassOf(const std::string& kind)
{
    if (kind == "listbox") return "ListBox";
    if (kind == "combobox") return "ComboBox";
    if (kind == "progress") return "msctls_progress32";
    if (kind == "edittext") return "Edit";
    if (kind == "ltext" || kind == "picture") return "Static";
    return "Button";
}

}  // namespace

// The window made modeless over the real module, its desktop services
// faked, with a tile in a temporary folder.
class Win32ConvertWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        messageBoxes.events = &events;
        tile = writeTile(folder.path());
        module = dem::loadConversionModule();
        ASSERT_TRUE(module) << module.problem;
        calls = {module.convert, module.describe};
        openWindow();
    }

    void TearDown() override { dialog.reset(); }

    void openWindow()
    {
        dialog.reset();
        chooser = {};
        questions = {};
        messageBoxes.shown.clear();
        dialog = std::make_unique<ui::CConvertDlg>(
            ui::ConvertServices{chooser,
                                messageBoxes,
                                questions,
                                {[this](auto&... arguments) { calls.convert(arguments...); },
                                 [this](auto&... arguments) { calls.describe(arguments...); }}});
        window = dialog->Create();
        ASSERT_NE(window, nullptr);
        // Keys go where the focus is, which only the active window has; the
        // window manager hands it over at a moment of its own.
        ASSERT_TRUE(runMessagesUntil(
            [&] {
                if (GetForegroundWindow() == window && IsChild(window, GetFocus())) return true;
                SetForegroundWindow(window);
                return false;
            },
            5));
    }

    HWND item(int id) const { return GetDlgItem(window, id); }
    void click(int id) { SendMessageW(item(id), BM_CLICK, 0, 0); }
    void type(int id, const std::string& text) { SetWindowTextW(item(id), platform::utf16FromUtf8(text).c_str()); }

    // As a user chooses: the choice, then the box tells its dialog.
    void choose(int id, int index)
    {
        SendMessageW(item(id), CB_SETCURSEL, index, 0);
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(item(id)));
    }

    // The window's messages, as the program's modal loop runs them (keys
    // through the dialog manager), until `done` or `seconds` are up.
    template <typename Done>
    bool runMessagesUntil(Done done, int seconds = 30)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            runPendingMessages();
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        }
        return true;
    }

    void runPendingMessages()
    {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (IsWindow(window) && IsDialogMessageW(window, &message)) continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }

    // A key pressed and released where the focus is.
    void press(WPARAM key)
    {
        HWND focus = GetFocus();
        PostMessageW(focus, WM_KEYDOWN, key, 0);
        PostMessageW(focus, WM_KEYUP, key, 0);
        runPendingMessages();
    }

    void addInputs(const std::vector<std::string>& paths)
    {
        chooser.files.push_back(paths);
        click(ui::kAddInputsButton);
    }

    void fillIn(const WindowFields& fields)
    {
        choose(ui::kAreaChoice, fields.area);
        type(ui::kWestEdit, fields.west);
        type(ui::kSouthEdit, fields.south);
        type(ui::kEastEdit, fields.east);
        type(ui::kNorthEdit, fields.north);
        choose(ui::kGridChoice, fields.grid);
        type(ui::kSpacingEdit, fields.spacing);
        type(ui::kColumnsEdit, fields.columns);
        type(ui::kRowsEdit, fields.rows);
        choose(ui::kResamplingChoice, fields.resampling);
        SendMessageW(item(ui::kFillVoidsCheckBox), BM_SETCHECK, fields.fillVoids ? BST_CHECKED : BST_UNCHECKED, 0);
        type(ui::kFillDistanceEdit, fields.fillDistance);
        if (!fields.output.empty()) type(ui::kOutputEdit, utf8FromPath(folder.path() / fields.output));
    }

    // Enter in the output field runs Convert, the default button.
    void pressEnterInOutputField()
    {
        SendMessageW(window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item(ui::kOutputEdit)), TRUE);
        press(VK_RETURN);
    }

    // Holds the conversion at its first progress step until the window
    // asks it to stop, so that whatever the test does lands mid-run.
    std::shared_ptr<std::atomic<bool>> holdConversionAtFirstStep()
    {
        auto held = std::make_shared<std::atomic<bool>>(false);
        calls.convert = [convert = module.convert, held](const dem::ConversionOptions& options,
                                                         const ProgressReport& progress,
                                                         dem::ConversionResult& result) {
            convert(
                options,
                [&](double fraction) {
                    if (!held->exchange(true)) {
                        while (options.interruptingSignal() == 0) {
                            std::this_thread::sleep_for(std::chrono::milliseconds(1));
                        }
                    }
                    progress(fraction);
                },
                result);
        };
        return held;
    }

    terrafold::testing::TempFolder folder;
    std::string tile;
    dem::LoadedConversion module;
    terrafold::testing::EventLog events;
    terrafold::testing::ScriptedFilesChooser chooser;
    terrafold::testing::RecordingMessageBoxes messageBoxes;
    terrafold::testing::AnsweringQuestions questions;
    ui::ConversionCalls calls;
    std::unique_ptr<ui::CConvertDlg> dialog;
    HWND window = nullptr;
};

// Every control of the template, in its order, of the class its kind asks
// for, where the template puts it in dialog units; a closed combo box
// keeps its own height, and its list drops below it with room for the
// choices.
TEST_F(Win32ConvertWindowTest, ControlsAreTheTemplatesInOrderClassAndDialogUnits)
{
    std::vector<TemplateControl> expected = templateControls();
    ASSERT_EQ(expected.size(), 38u);
    std::vector<HWND> children;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        children.push_back(child);
    }
    ASSERT_EQ(children.size(), expected.size());
    for (std::size_t i = 0; i < children.size(); ++i) {
        const TemplateControl& want = expected[i];
        SCOPED_TRACE(std::to_string(want.id) + " " + want.kind + " " + want.text);
        EXPECT_EQ(GetDlgCtrlID(children[i]), want.id);
        EXPECT_EQ(className(children[i]), windowClassOf(want.kind));
        RECT place = placeInDialog(children[i]);
        RECT wanted = dialogUnitsToPixels(window, want.x, want.y, want.width, want.height);
        EXPECT_EQ(place.left, wanted.left);
        EXPECT_EQ(place.top, wanted.top);
        EXPECT_EQ(place.right, wanted.right);
        if (want.kind != "combobox") {
            EXPECT_EQ(place.bottom, wanted.bottom);
            continue;
        }
        RECT dropped{};
        SendMessageW(children[i], CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
        LONG itemHeight = static_cast<LONG>(SendMessageW(children[i], CB_GETITEMHEIGHT, 0, 0));
        EXPECT_GE(dropped.bottom - dropped.top, (place.bottom - place.top) + 3 * itemHeight);
        EXPECT_EQ(GetWindowLongW(children[i], GWL_STYLE) & 3, CBS_DROPDOWNLIST);
    }
    RECT client{};
    GetClientRect(window, &client);
    RECT wanted = dialogUnitsToPixels(window, 0, 0, 420, 301);
    EXPECT_EQ(client.right, wanted.right);
    EXPECT_EQ(client.bottom, wanted.bottom);
    EXPECT_EQ(windowText(window), "Terrafold Convert");
    EXPECT_TRUE(GetWindowLongW(item(ui::kInputList), GWL_STYLE) & LBS_EXTENDEDSEL);
    EXPECT_EQ(LOWORD(SendMessageW(window, DM_GETDEFID, 0, 0)), ui::kConvertButton);
    EXPECT_NE(SendMessageW(window, WM_GETICON, ICON_BIG, 0), 0);
}

// Tab goes through the controls that take input in template order, the
// fields a choice enables among them, and round again.
TEST_F(Win32ConvertWindowTest, TabGoesThroughTheEnabledControlsInTemplateOrder)
{
    EXPECT_FALSE(IsWindowEnabled(item(ui::kWestEdit)));
    EXPECT_FALSE(IsWindowEnabled(item(ui::kSpacingEdit)));
    choose(ui::kAreaChoice, 1);
    choose(ui::kGridChoice, 2);
    EXPECT_TRUE(IsWindowEnabled(item(ui::kWestEdit)));
    EXPECT_FALSE(IsWindowEnabled(item(ui::kSpacingEdit)));
    EXPECT_TRUE(IsWindowEnabled(item(ui::kRowsEdit)));
    choose(ui::kGridChoice, 1);

    std::vector<int> expected;
    for (const auto& control : templateControls()) {
        if (control.id == -1) continue;
        HWND child = item(control.id);
        if ((GetWindowLongW(child, GWL_STYLE) & WS_TABSTOP) && IsWindowEnabled(child)) expected.push_back(control.id);
    }
    ASSERT_EQ(expected.front(), ui::kInputList);
    ASSERT_EQ(expected.back(), ui::kCancelRunButton);
    ASSERT_EQ(std::count(expected.begin(), expected.end(), ui::kSpacingEdit), 1);
    SendMessageW(window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item(ui::kInputList)), TRUE);
    std::vector<int> reached{GetDlgCtrlID(GetFocus())};
    for (std::size_t step = 1; step <= expected.size(); ++step) {
        press(VK_TAB);
        reached.push_back(GetDlgCtrlID(GetFocus()));
    }
    std::vector<int> roundTrip = expected;
    roundTrip.push_back(expected.front());
    EXPECT_EQ(reached, roundTrip) << ::testing::PrintToString(reached);
}

// Each refusal as the window shows it in its box and as terrafold-cli
// prints it after the option's name: the same words; nothing is written.
TEST_F(Win32ConvertWindowTest, RefusalsSayWhatTheCliSays)
{
    for (const auto& refusal : terrafold::testing::refusalCases()) {
        SCOPED_TRACE(refusal.name);
        openWindow();
        addInputs({tile});
        fillIn(refusal.fields);
        auto before = namesIn(folder.path());

        pressEnterInOutputField();

        ASSERT_EQ(messageBoxes.shown.size(), 1u);
        EXPECT_EQ(messageBoxes.shown[0].text, refusal.words);
        EXPECT_EQ(messageBoxes.shown[0].owner, window);
        EXPECT_EQ(GetFocus(), item(refusal.focused));
        EXPECT_FALSE(dialog->converting());
        EXPECT_EQ(namesIn(folder.path()), before);

        std::string output = windowText(item(ui::kOutputEdit));
        std::vector<std::string> arguments{"convert", tile, "-o", output};
        arguments.insert(arguments.end(), refusal.cliOptions.begin(), refusal.cliOptions.end());
        auto run = terrafold::testing::runProgram(TERRAFOLD_CLI_PATH, arguments, folder.path());
        EXPECT_EQ(run.exitCode, 2);
        std::string subject = refusal.cliSubject == "OUTPUT" ? output : refusal.cliSubject;
        EXPECT_EQ(run.err, "terrafold-cli: " + subject + ": " + refusal.words + "\n");
    }
}

// The window's matrix and header are terrafold-cli's for the same options,
// byte for byte, and its summary is what terrafold-cli prints; the picture
// fits its control.
TEST_F(Win32ConvertWindowTest, ConversionWritesWhatTheCliWrites)
{
    for (const auto& conversion : terrafold::testing::conversionCases()) {
        SCOPED_TRACE(conversion.name);
        openWindow();
        addInputs({tile});
        std::filesystem::path output = folder.path() / "tile.bin";
        EXPECT_EQ(windowText(item(ui::kOutputEdit)), utf8FromPath(output));
        fillIn(conversion.fields);
        std::vector<std::string> arguments{"convert", tile, "-o", utf8FromPath(output)};
        arguments.insert(arguments.end(), conversion.cliOptions.begin(), conversion.cliOptions.end());
        auto run = terrafold::testing::runProgram(TERRAFOLD_CLI_PATH, arguments, folder.path());
        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::filesystem::rename(output, folder.path() / "cli.bin");
        std::filesystem::rename(folder.path() / "tile.hdr", folder.path() / "cli.hdr");

        // The run waits until the test has seen the window while it runs.
        auto released = std::make_shared<std::atomic<bool>>(false);
        calls.convert = [convert = module.convert, released](const dem::ConversionOptions& options,
                                                             const ProgressReport& progress,
                                                             dem::ConversionResult& result) {
            while (!released->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            convert(options, progress, result);
        };
        pressEnterInOutputField();
        EXPECT_TRUE(dialog->converting());
        EXPECT_FALSE(IsWindowEnabled(item(ui::kConvertButton)));
        released->store(true);
        ASSERT_TRUE(runMessagesUntil([&] { return !dialog->converting(); }));

        EXPECT_TRUE(messageBoxes.shown.empty());
        EXPECT_EQ(terrafold::testing::readFileBytes(output),
                  terrafold::testing::readFileBytes(folder.path() / "cli.bin"));
        EXPECT_EQ(terrafold::testing::readFileBytes(folder.path() / "tile.hdr"),
                  terrafold::testing::readFileBytes(folder.path() / "cli.hdr"));
        EXPECT_EQ(windowText(item(ui::kSummaryLabel)) + "\n", run.out);
        EXPECT_EQ(SendMessageW(item(ui::kProgressBar), PBM_GETPOS, 0, 0), 1000);
        EXPECT_NE(windowText(item(ui::kOpenItLabel)).find("Read DEM Matrix"), std::string::npos);
        EXPECT_TRUE(IsWindowEnabled(item(ui::kConvertButton)));

        // STM_GETIMAGE answers with the bitmap's handle as its result.
        // NOLINTNEXTLINE(performance-no-int-to-ptr)
        auto shown = reinterpret_cast<HBITMAP>(SendMessageW(item(ui::kPreviewPicture), STM_GETIMAGE, IMAGE_BITMAP, 0));
        ASSERT_NE(shown, nullptr);
        BITMAP picture{};
        GetObjectW(shown, sizeof(picture), &picture);
        RECT room{};
        GetClientRect(item(ui::kPreviewPicture), &room);
        EXPECT_TRUE((picture.bmWidth == room.right && picture.bmHeight <= room.bottom) ||
                    (picture.bmHeight == room.bottom && picture.bmWidth <= room.right))
            << picture.bmWidth << " x " << picture.bmHeight;
        // The heights rise from west to east: the picture's colours change.
        BITMAPINFO format{};
        format.bmiHeader.biSize = sizeof(format.bmiHeader);
        format.bmiHeader.biWidth = picture.bmWidth;
        format.bmiHeader.biHeight = -picture.bmHeight;
        format.bmiHeader.biPlanes = 1;
        format.bmiHeader.biBitCount = 32;
        format.bmiHeader.biCompression = BI_RGB;
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(picture.bmWidth) * picture.bmHeight);
        HDC screen = GetDC(nullptr);
        GetDIBits(screen, shown, 0, static_cast<UINT>(picture.bmHeight), pixels.data(), &format, DIB_RGB_COLORS);
        ReleaseDC(nullptr, screen);
        EXPECT_GT(std::set<std::uint32_t>(pixels.begin(), pixels.end()).size(), 10u);
    }
}

// Escape mid-run stops the conversion: the earlier pair keeps its bytes,
// nothing else is left, and the window stays up.
TEST_F(Win32ConvertWindowTest, EscapeMidRunLeavesTheEarlierPairAndNothingElse)
{
    auto held = holdConversionAtFirstStep();
    addInputs({tile});
    fillIn(terrafold::testing::outputFields("earlier.bin"));
    terrafold::testing::writeTextFile(folder.path() / "earlier.bin", "earlier matrix");
    terrafold::testing::writeTextFile(folder.path() / "earlier.hdr", "earlier header");
    auto before = namesIn(folder.path());

    pressEnterInOutputField();
    ASSERT_TRUE(runMessagesUntil([&] { return held->load(); }, 10));
    EXPECT_TRUE(dialog->converting());
    EXPECT_EQ(GetFocus(), item(ui::kCancelRunButton));
    press(VK_ESCAPE);
    ASSERT_TRUE(runMessagesUntil([&] { return !dialog->converting(); }, 10));

    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_TRUE(messageBoxes.shown.empty());
    EXPECT_NE(windowText(item(ui::kSummaryLabel)).find("interrupted"), std::string::npos)
        << windowText(item(ui::kSummaryLabel));
    EXPECT_EQ(namesIn(folder.path()), before);
    EXPECT_EQ(terrafold::testing::readFileBytes(folder.path() / "earlier.bin"),
              std::vector<std::uint8_t>({'e', 'a', 'r', 'l', 'i', 'e', 'r', ' ', 'm', 'a', 't', 'r', 'i', 'x'}));
    EXPECT_EQ(terrafold::testing::readFileBytes(folder.path() / "earlier.hdr"),
              std::vector<std::uint8_t>({'e', 'a', 'r', 'l', 'i', 'e', 'r', ' ', 'h', 'e', 'a', 'd', 'e', 'r'}));
    EXPECT_EQ(windowText(item(ui::kOpenItLabel)), "");
    EXPECT_EQ(SendMessageW(item(ui::kProgressBar), PBM_GETPOS, 0, 0), 0);
}

// The close box mid-run asks first: No stops nothing; Yes stops the
// conversion and closes the window once it has stopped.
TEST_F(Win32ConvertWindowTest, ClosingMidRunAsksFirst)
{
    auto held = holdConversionAtFirstStep();
    addInputs({tile});
    pressEnterInOutputField();
    ASSERT_TRUE(runMessagesUntil([&] { return held->load(); }, 10));

    questions.answer = false;
    PostMessageW(window, WM_CLOSE, 0, 0);
    runMessagesUntil([&] { return questions.asked == 1; }, 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    runPendingMessages();
    EXPECT_EQ(questions.asked, 1);
    EXPECT_TRUE(dialog->converting());
    EXPECT_TRUE(IsWindow(window));

    questions.answer = true;
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(runMessagesUntil([&] { return !IsWindow(window); }, 10));
    EXPECT_EQ(questions.asked, 2);
    EXPECT_FALSE(dialog->converting());
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "tile.bin"));
}

// A file GDAL cannot read is told in a box as terrafold-cli tells it, and
// is not listed.
TEST_F(Win32ConvertWindowTest, UnreadableInputIsToldInTheCliWords)
{
    std::string junk = utf8FromPath(folder.path() / "junk.tif");
    terrafold::testing::writeTextFile(folder.path() / "junk.tif", "not a raster");
    addInputs({junk});
    ASSERT_EQ(messageBoxes.shown.size(), 1u);
    EXPECT_EQ(messageBoxes.shown[0].owner, window);
    auto run = terrafold::testing::runProgram(TERRAFOLD_CLI_PATH, {"convert", junk, "-o", "out.bin"}, folder.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ("terrafold-cli: " + messageBoxes.shown[0].text + "\n", run.err);
    EXPECT_EQ(SendMessageW(item(ui::kInputList), LB_GETCOUNT, 0, 0), 0);
    EXPECT_TRUE(dialog->inputs().empty());
}

// Several inputs at once; Remove takes the selected ones and their lines.
TEST_F(Win32ConvertWindowTest, RemoveTakesTheSelectedInputsAndTheirLines)
{
    std::string second = writeGrid(folder.path(), "second", 8, 46, 31, [](int, int) { return 100; });
    std::string third = writeGrid(folder.path(), "third", 9, 46, 31, [](int, int) { return 200; });
    addInputs({tile, second, third});
    ASSERT_EQ(SendMessageW(item(ui::kInputList), LB_GETCOUNT, 0, 0), 3);
    std::string coverage = windowText(item(ui::kCoverageLabel));
    EXPECT_EQ(coverage.find(tile +
                            ": west 6.991667, south 45.99167, east 8.008333, north 47.00833 (edges), "
                            "60 arc seconds, WGS 84\n" +
                            second + ": west 7.983333"),
              0u)
        << coverage;

    SendMessageW(item(ui::kInputList), LB_SETSEL, TRUE, 0);
    SendMessageW(item(ui::kInputList), LB_SETSEL, TRUE, 2);
    click(ui::kRemoveInputsButton);

    EXPECT_EQ(dialog->inputs(), std::vector<std::string>{second});
    EXPECT_EQ(SendMessageW(item(ui::kInputList), LB_GETCOUNT, 0, 0), 1);
    EXPECT_EQ(windowText(item(ui::kCoverageLabel)).find(second + ": west 7.983333"), 0u);
}

TEST_F(Win32ConvertWindowTest, EscapeClosesAnIdleWindow)
{
    SendMessageW(window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item(ui::kOutputEdit)), TRUE);
    press(VK_ESCAPE);
    EXPECT_FALSE(IsWindow(window));
}

// The choosers' filters as Windows reads them, and the paths a multiple
// choice hands back.
TEST(Win32FilesChooserTest, FiltersAndChosenPathsAreWindowsOwn)
{
    using namespace std::string_literals;
    EXPECT_EQ(platform::chooserFilterList({"Rasters (*.tif *.hgt)", "All files (*)"}),
              L"Rasters (*.tif *.hgt)\0*.tif;*.hgt\0All files (*)\0*\0\0"s);
    EXPECT_EQ(platform::chooserFilterList({"No patterns"}), L"No patterns\0*.*\0\0"s);

    const struct {
        std::wstring chosen;
        std::vector<std::string> paths;
    } cases[] = {
        {L"C:\\data\\n46e007.hgt\0\0"s, {"C:\\data\\n46e007.hgt"}},
        {L"C:\\data\0a.tif\0Zürich.tif\0\0"s, {"C:\\data\\a.tif", "C:\\data\\Zürich.tif"}},
        {L"C:\\\0a.tif\0b.tif\0\0"s, {"C:\\a.tif", "C:\\b.tif"}},
        {L"\0"s, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::chosenPaths(c.chosen), c.paths) << c.paths.size();
}

namespace {

struct FoundWindow {
    DWORD process;
    HWND window;
};

BOOL CALLBACK findConvertWindow(HWND window, LPARAM found)
{
    // EnumWindows hands its caller's pointer back as an LPARAM.
    auto* wanted = reinterpret_cast<FoundWindow*>(found);  // NOLINT(performance-no-int-to-ptr)
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != wanted->process || !IsWindowVisible(window) || windowText(window) != "Terrafold Convert") {
        return TRUE;
    }
    wanted->window = window;
    return FALSE;
}

}  // namespace

// What Windows shows of the program before it runs, its version and its
// own icon; started, it finds the conversion beside it and opens its
// window, which the close box ends.
TEST(TerrafoldConvertProgramTest, CarriesTheVersionAndIconAndOpensItsWindow)
{
    std::filesystem::path program = std::filesystem::absolute(TERRAFOLD_CONVERT_PATH);
    DWORD size = GetFileVersionInfoSizeW(program.c_str(), nullptr);
    ASSERT_GT(size, 0u);
    std::vector<char> versionInfo(size);
    ASSERT_TRUE(GetFileVersionInfoW(program.c_str(), 0, size, versionInfo.data()));
    EXPECT_EQ(versionString(versionInfo, L"ProductVersion"), TERRAFOLD_VERSION);
    EXPECT_EQ(versionString(versionInfo, L"OriginalFilename"), "terrafold-convert.exe");

    HMODULE resources =
        LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(resources, nullptr);
    EXPECT_NE(FindResourceW(resources, MAKEINTRESOURCEW(ui::kConvertDialogTemplate), RT_DIALOG), nullptr);
    // Its own icon only: the tool's is not in it.
    EXPECT_NE(FindResourceW(resources, MAKEINTRESOURCEW(ui::kConvertIcon), RT_GROUP_ICON), nullptr);
    EXPECT_EQ(FindResourceW(resources, MAKEINTRESOURCEW(128), RT_GROUP_ICON), nullptr);
    FreeLibrary(resources);

    terrafold::testing::TempFolder folder;
    std::wstring commandLine = L"\"" + program.wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    ASSERT_TRUE(CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               folder.path().c_str(), &startup, &started));
    FoundWindow found{started.dwProcessId, nullptr};
    for (int attempt = 0; attempt < 300 && !found.window; ++attempt) {
        if (WaitForSingleObject(started.hProcess, 50) == WAIT_OBJECT_0) break;
        EnumWindows(findConvertWindow, reinterpret_cast<LPARAM>(&found));
    }
    EXPECT_NE(found.window, nullptr);
    if (found.window) PostMessageW(found.window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(started.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(started.hProcess, 3);
    DWORD exitCode = 0;
    GetExitCodeProcess(started.hProcess, &exitCode);
    EXPECT_EQ(exitCode, 0u);
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
}
