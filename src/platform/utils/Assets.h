#pragma once
// The asset front-end: packaged files by ID from the asset libraries that
// manifests describe. An ID is "library:path" or just "path" (library
// "default"). A missing asset answers null and is traced, never an error;
// a broken manifest or a corrupt image is an error naming the file.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/utils/AssetLibrary.h"
#include "platform/utils/ByteArray.h"

namespace platform::display {
class BitmapData;
}

namespace platform::utils {

class Assets {
public:
    // Records where the manifest of a library is; asset files are found under
    // `basePath` (the folder the manifest path starts with by convention).
    static void registerLibrary(const std::string& name, const std::string& manifestPath, const std::string& basePath);
    // The library when it is available: loaded, or its manifest readable now.
    // Null when it is not registered or its manifest file does not exist.
    // Throws when the manifest exists but is not a valid manifest.
    static AssetLibrary* getLibrary(const std::string& name);
    // Loads a registered library by name; throws naming the manifest file
    // when it cannot be loaded.
    static AssetLibrary& loadLibrary(const std::string& name);
    static bool hasLibrary(const std::string& name);
    // Where the manifest of a registered library is recorded to be.
    static std::optional<std::string> manifestPath(const std::string& name);

    static std::shared_ptr<ByteArray> getBytes(const std::string& id);
    static std::optional<std::string> getText(const std::string& id);
    // Decoded PNG images are cached by ID unless `useCache` is false.
    static std::shared_ptr<display::BitmapData> getBitmapData(const std::string& id, bool useCache = true);
    // The file path of an asset, or nullopt when there is no such asset.
    static std::optional<std::string> getPath(const std::string& id);
    static bool exists(const std::string& id, std::optional<AssetType> type = std::nullopt);

    // Reads an asset's bytes into memory now (the preloader); returns its size,
    // or nullopt when there is no such asset.
    static std::optional<std::size_t> preload(const std::string& id);
    // The size of an asset's file, or nullopt when there is none.
    static std::optional<std::size_t> fileSize(const std::string& id);

    // Forgets every library and cached asset (tests, a fresh start).
    static void reset();
};

}  // namespace platform::utils
