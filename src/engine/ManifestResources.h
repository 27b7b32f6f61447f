#pragma once
// Registers the asset library "default" with the asset front-end and sorts
// it into the libraries to preload (available now) or the names to load.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform::utils {
class AssetLibrary;
}

namespace velmora {

class ManifestResources {
public:
    static std::string rootPath;
    static std::vector<platform::utils::AssetLibrary*> preloadLibraries;
    static std::vector<std::string> preloadLibraryNames;

    // `config` is the start-up configuration object (may be null); its text
    // field "rootPath" replaces the default root ("./" when the working folder
    // holds the manifest, else the executable's folder) and is prefixed to "manifest/default.json"
    // as it stands (no separator is added). Throws when the manifest exists but
    // is not valid.
    static void init(const nlohmann::json* config);

    static void resetStatics();
};

}  // namespace velmora
