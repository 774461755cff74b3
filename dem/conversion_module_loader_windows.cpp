// terrafold-dem.dll is opened by its full path, from the program's own
// folder, so that the DLL search order (the working directory, PATH) cannot
// substitute another. The program asks Windows for its folder rather than
// trusting argv[0], which the caller chooses.
#include <windows.h>

#include <filesystem>
#include <string>

#include "core/io/program_folder.h"
#include "core/io/utf8_paths.h"
#include "dem/conversion_module_loader.h"

namespace terrafold::dem {
namespace {

// The system's text for the last error, in one line.
std::string lastErrorText()
{
    DWORD error = GetLastError();
    wchar_t* text = nullptr;
    DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = length > 0 ? std::wstring{text, length} : L"error " + std::to_wstring(error);
    LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ')) {
        message.pop_back();
    }
    return utf8FromPath(std::filesystem::path{message});
}

}  // namespace

LoadedConversion loadConversionModule()
{
    LoadedConversion loaded;
    std::error_code folderError;
    auto programFolder = runningProgramFolder(folderError);
    if (programFolder.empty()) {
        loaded.problem = "the program's own folder: " + lastErrorText();
        return loaded;
    }
    auto module = programFolder / TERRAFOLD_DEM_MODULE_FILE_NAME;
    HMODULE handle = LoadLibraryExW(module.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (handle == nullptr) {
        loaded.problem = utf8FromPath(module) + ": " + lastErrorText();
        return loaded;
    }
    FARPROC entryPoint = GetProcAddress(handle, TERRAFOLD_CONVERSION_ENTRY_POINT);
    FARPROC coverage = entryPoint != nullptr ? GetProcAddress(handle, TERRAFOLD_COVERAGE_ENTRY_POINT) : nullptr;
    if (coverage == nullptr) {
        loaded.problem = utf8FromPath(module) + ": " + lastErrorText();
        FreeLibrary(handle);
        return loaded;
    }
    loaded.convert = reinterpret_cast<ConversionEntryPoint>(reinterpret_cast<void*>(entryPoint));
    loaded.describe = reinterpret_cast<CoverageEntryPoint>(reinterpret_cast<void*>(coverage));
    return loaded;
}

}  // namespace terrafold::dem
