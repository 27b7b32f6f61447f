#include "engine/ManifestResources.h"

#include "platform/utils/Assets.h"

namespace velmora {

std::string ManifestResources::rootPath;
std::vector<platform::utils::AssetLibrary*> ManifestResources::preloadLibraries;
std::vector<std::string> ManifestResources::preloadLibraryNames;

void ManifestResources::init(const nlohmann::json* config) {
    preloadLibraries.clear();
    preloadLibraryNames.clear();
    rootPath.clear();
    bool given = false;
    if (config && config->is_object()) {
        auto it = config->find("rootPath");
        if (it != config->end() && it->is_string()) {
            rootPath = it->get<std::string>();
            given = true;
        }
    }
    if (!given) rootPath = "./";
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
