// terrafold-dem.so is opened by path, never by a bare name, so the loader's
// search (LD_LIBRARY_PATH, the working directory) cannot substitute another.
#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "core/io/program_folder.h"
#include "dem/conversion_module_loader.h"

namespace terrafold::dem {
namespace {

// Where the module may be, in the order tried; the last is where it is
// installed, relative to the installed program (both set by the build).
std::vector<std::filesystem::path> moduleCandidates(const std::filesystem::path& programFolder)
{
    return {programFolder / TERRAFOLD_DEM_MODULE_FILE_NAME,
            (programFolder / TERRAFOLD_DEM_MODULE_FROM_PROGRAMS / TERRAFOLD_DEM_MODULE_FILE_NAME).lexically_normal()};
}

// dlerror's text, without the module path it often starts with (the
// report names the path itself).
std::string loaderMessage(const std::filesystem::path& module)
{
    const char* text = dlerror();
    std::string message = text ? text : "unknown error";
    std::string pathPrefix = module.string() + ": ";
    if (message.starts_with(pathPrefix)) message.erase(0, pathPrefix.size());
    return module.string() + ": " + message;
}

}  // namespace

LoadedConversion loadConversionModule()
{
    LoadedConversion loaded;
    std::error_code folderError;
    auto programFolder = runningProgramFolder(folderError);
    if (programFolder.empty()) {
        loaded.problem = "/proc/self/exe: " + folderError.message();
        return loaded;
    }

    auto candidates = moduleCandidates(programFolder);
    for (std::size_t index = 0; index < candidates.size(); ++index) {
        const auto& module = candidates[index];
        std::error_code error;
        // A missing candidate is passed over, but the last is opened anyway:
        // its loader message is the report's when the module is nowhere.
        if (index + 1 < candidates.size() && !std::filesystem::exists(module, error)) continue;

        void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            loaded.problem = loaderMessage(module);
            return loaded;
        }
        void* entryPoint = dlsym(handle, TERRAFOLD_CONVERSION_ENTRY_POINT);
        void* coverage = entryPoint ? dlsym(handle, TERRAFOLD_COVERAGE_ENTRY_POINT) : nullptr;
        if (!coverage) {
            loaded.problem = loaderMessage(module);
            dlclose(handle);
            return loaded;
        }
        loaded.convert = reinterpret_cast<ConversionEntryPoint>(entryPoint);
        loaded.describe = reinterpret_cast<CoverageEntryPoint>(coverage);
        return loaded;
    }
    return loaded;
}

}  // namespace terrafold::dem
