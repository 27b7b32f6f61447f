/*
 * Works out the folder that holds the asset manifest, registers the default library from it, and
 * records whether that library can be used at once. init starts by clearing the shared lists and
 * the root, so repeated calls do not pile up entries.
 */
#include "engine/ManifestResources.h"

#include <filesystem>
#include <system_error>

#include "platform/utils/Assets.h"
#include "platform/utils/ExecutableDirectory.h"

namespace velmora {

std::string ManifestResources::rootPath;
std::vector<platform::utils::AssetLibrary*> ManifestResources::preloadLibraries;
std::vector<std::string> ManifestResources::preloadLibraryNames;

namespace {

// The assets are built beside the executable: started from any other folder,
// the game still finds them there.
std::string defaultRootPath() {
    // With an error code, exists does not throw; a failed check counts as a missing manifest.
    std::error_code ec;
    if (std::filesystem::exists("./manifest/default.json", ec)) return "./";
    std::string dir = platform::utils::executableDirectory();
    // The folder is joined without a separator, so it has to end with one.
    if (!dir.empty() && std::filesystem::exists(dir + "manifest/default.json", ec)) return dir;
    return "./";
}

}  // namespace

void ManifestResources::init(const nlohmann::json* config) {
    preloadLibraries.clear();
    preloadLibraryNames.clear();
    rootPath.clear();
    bool given = false;
    if (config && config->is_object()) {
        auto it = config->find("rootPath");
        if (it != config->end() && it->is_string()) {
            rootPath = it->get<std::string>();
            // Kept apart from the text itself, so that an empty rootPath from the configuration is
            // respected and not replaced by the default.
            given = true;
        }
    }
    if (!given) rootPath = defaultRootPath();
    // A root of "data/" gives "data/manifest/default.json", while "data" would give
    // "datamanifest/default.json".
    platform::utils::Assets::registerLibrary("default", rootPath + "manifest/default.json", rootPath);
    if (auto* library = platform::utils::Assets::getLibrary("default"))
        preloadLibraries.push_back(library);
    else
        preloadLibraryNames.push_back("default");
}

void ManifestResources::resetStatics() {
    rootPath.clear();
    preloadLibraries.clear();
    preloadLibraryNames.clear();
}

}  // namespace velmora
