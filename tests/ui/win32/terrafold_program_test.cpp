// The real terrafold.exe, driven from outside as a user would: it reads a
// matrix through Windows' own file chooser from a folder whose name is not
// ASCII, saves both map layouts, and closes. What it writes is held byte
// for byte against terrafold-cli, whose own output scripts/compare-windows-outputs
// holds against the Linux build's.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/io/utf8_paths.h"
#include "terrafold_version.h"
#include "tests/support/matrix_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/win32/window_inspection.h"
#include "ui/platform/win32/utf16.h"
#include "ui/resource_ids.h"

using namespace terrafold;
using namespace terrafold::testing;

namespace {

// Checks `condition` until it holds, for at most 20 seconds.
bool waitFor(const std::function<bool()>& condition)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// The process's top-level window of this title: other tests' dialogs may
// share the desktop.
HWND windowOfProcess(DWORD processId, const wchar_t* title)
{
    struct Search {
        DWORD processId;
        const wchar_t* title;
        HWND found;
    } search{processId, title, nullptr};
    EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            // EnumWindows hands the search back as an LPARAM.
            auto& s = *reinterpret_cast<Search*>(parameter);  // NOLINT(performance-no-int-to-ptr)
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            wchar_t text[128] = {};
            GetWindowTextW(window, text, 128);
            if (owner != s.processId || std::wstring(text) != s.title) return TRUE;
            s.found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A window's text in another process: WM_GETTEXT, which the system carries
// across (GetWindowTextW would not ask the other process).
std::string textOf(HWND window)
{
    wchar_t text[256] = {};
    SendMessageW(window, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text));
    return platform::utf8FromUtf16(text);
}

void setText(HWND window, const std::wstring& text)
{
    SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

WPARAM clickOf(int buttonId) { return MAKEWPARAM(buttonId, BN_CLICKED); }

// The file name field of the chooser: the explorer-style chooser's combo box,
// or the older one's edit.
HWND fileNameField(HWND chooser)
{
    constexpr int kExplorerFileNameCombo = 0x47c;
    constexpr int kFileNameEdit = 0x480;
    HWND field = GetDlgItem(chooser, kExplorerFileNameCombo);
    return field ? field : GetDlgItem(chooser, kFileNameEdit);
}

// scripts/compare-windows-outputs holds what the dialog wrote against the
// Linux build: it names a folder for the matrix and the outputs to be
// copied into.
void keepForComparison(const std::filesystem::path& matrixFolder)
{
    const char* keep = std::getenv("TERRAFOLD_DIALOG_OUTPUTS");
    if (!keep) return;
    std::filesystem::path target = pathFromUtf8(keep);
    std::filesystem::create_directories(target);
    for (const char* name : {"alps.bin", "alps.hdr", "map.bmp", "scenery.cfg", "dtm.bmp", "scenery.ini"}) {
        std::filesystem::copy_file(matrixFolder / name, target / name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

}  // namespace

TEST(TerrafoldProgramTest, ReadsThroughTheChooserAndSavesBothMapLayoutsAsTheCliDoes)
{
    terrafold::testing::TempFolder folder;
    std::filesystem::path matrixFolder = folder.path() / "Zürich äö";
    std::filesystem::path cliFolder = folder.path() / "cli";
    std::filesystem::create_directories(matrixFolder);
    std::filesystem::create_directories(cliFolder);
    terrafold::testing::writeMatrix(matrixFolder, "alps", 5, 7, terrafold::testing::placeSamples(5, 7));
    terrafold::testing::writeMatrix(cliFolder, "alps", 5, 7, terrafold::testing::placeSamples(5, 7));

    std::filesystem::path program = std::filesystem::absolute(TERRAFOLD_GUI_PATH);
    std::wstring commandLine = L"\"" + program.wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               folder.path().c_str(), &startup, &process));
    HWND dialog = nullptr;
    ASSERT_TRUE(
        waitFor([&] { return (dialog = windowOfProcess(process.dwProcessId, L"New Terrafold - with projection")); }));

    // The chooser is modal: the click is posted, and the chooser answered
    // once it is up.
    PostMessageW(dialog, WM_COMMAND, clickOf(ui::kReadMatrixButton), 0);
    HWND chooser = nullptr;
    ASSERT_TRUE(
        waitFor([&] { return (chooser = windowOfProcess(process.dwProcessId, L"Select matrix file to load")); }));
    setText(fileNameField(chooser), (matrixFolder / "alps.bin").wstring());
    PostMessageW(chooser, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_TRUE(waitFor([&] { return textOf(GetDlgItem(dialog, ui::kColumnsEdit)) == "7"; }));

    setText(GetDlgItem(dialog, ui::kScaleEdit), L"12.5");
    for (int button : {ui::kSaveMapCfgButton, ui::kSaveMapIniButton}) {
        SendMessageW(dialog, WM_COMMAND, clickOf(button), 0);
        EXPECT_EQ(textOf(dialog), "Done !");
    }
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    ASSERT_EQ(WaitForSingleObject(process.hProcess, 20000), WAIT_OBJECT_0);
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(exitCode, 0u);

    for (const char* layout : {"cfg", "ini"}) {
        ASSERT_EQ(terrafold::testing::runProgram(TERRAFOLD_CLI_PATH,
                                                 {"map", "alps.bin", "--layout", layout, "--scale=12.5"}, cliFolder)
                      .exitCode,
                  0);
    }
    for (const char* name : {"map.bmp", "scenery.cfg", "dtm.bmp", "scenery.ini"}) {
        std::vector<std::uint8_t> written = terrafold::testing::readFileBytes(matrixFolder / name);
        EXPECT_FALSE(written.empty()) << name;
        EXPECT_EQ(written, terrafold::testing::readFileBytes(cliFolder / name)) << name;
    }
    keepForComparison(matrixFolder);
}

// What Windows shows of the program before it runs: its version, from the
// project's one version, and its icon, the application's 32 x 32 picture.
TEST(TerrafoldProgramTest, CarriesTheProjectVersionAndTheApplicationIcon)
{
    std::filesystem::path program = std::filesystem::absolute(TERRAFOLD_GUI_PATH);
    DWORD size = GetFileVersionInfoSizeW(program.c_str(), nullptr);
    ASSERT_GT(size, 0u);
    std::vector<char> versionInfo(size);
    ASSERT_TRUE(GetFileVersionInfoW(program.c_str(), 0, size, versionInfo.data()));
    EXPECT_EQ(versionString(versionInfo, L"ProductVersion"), TERRAFOLD_VERSION);
    EXPECT_EQ(versionString(versionInfo, L"FileVersion"), TERRAFOLD_VERSION);
    EXPECT_EQ(versionString(versionInfo, L"OriginalFilename"), "terrafold.exe");

    HMODULE resources =
        LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(resources, nullptr);
    HICON icon = static_cast<HICON>(
        LoadImageW(resources, MAKEINTRESOURCEW(ui::kApplicationIcon), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
    ASSERT_NE(icon, nullptr);
    ICONINFO parts{};
    ASSERT_TRUE(GetIconInfo(icon, &parts));
    BITMAP picture{};
    GetObjectW(parts.hbmColor, sizeof(picture), &picture);
    EXPECT_EQ(picture.bmWidth, 32);
    EXPECT_EQ(picture.bmHeight, 32);
    DeleteObject(parts.hbmColor);
    DeleteObject(parts.hbmMask);
    DestroyIcon(icon);
    FreeLibrary(resources);
}

// The manifest the program and these tests share asks for UTF-8 as the
// process's code page, so that no narrow text is read in another.
TEST(TerrafoldProgramTest, ManifestMakesUtf8TheActiveCodePage) { EXPECT_EQ(GetACP(), static_cast<UINT>(CP_UTF8)); }
