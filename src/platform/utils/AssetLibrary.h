#pragma once
// One asset library as its manifest describes it: asset IDs with their file
// paths and types, under a base folder.
#include <map>
#include <optional>
#include <string>

namespace platform::utils {

enum class AssetType { BINARY, TEXT, IMAGE, SOUND, MUSIC, FONT };

class AssetLibrary {
public:
    struct Entry {
        std::string path;  // as the manifest gives it
        AssetType type = AssetType::BINARY;
    };

    // Reads the manifest at `manifestPath`; asset files are found under
    // `basePath` followed by the manifest's own "rootPath". Throws
    // std::runtime_error naming the manifest file when it is missing or not a
    // valid manifest.
    static AssetLibrary fromManifest(const std::string& manifestPath, const std::string& basePath);

    const std::string& name() const { return name_; }
    const Entry* find(const std::string& id) const;
    // The file path of an asset, or nullopt when the library has no such ID.
    std::optional<std::string> filePath(const std::string& id) const;
    const std::map<std::string, Entry>& entries() const { return entries_; }

    // Paths marked for preloading (true).
    std::map<std::string, bool> preload;

private:
    std::string name_;
    std::string root_;  // base path + manifest rootPath, ending with '/' unless empty
    std::map<std::string, Entry> entries_;
};

}  // namespace platform::utils
