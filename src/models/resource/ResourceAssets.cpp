#include "models/resource/ResourceAssets.h"

#include "platform/display/BitmapData.h"
#include "platform/utils/Assets.h"

namespace velmora {

namespace {

// The defaults go through the platform's asset front-end.
ResourceAssets::Bytes readFile(const std::string& path) {
    auto bytes = platform::utils::Assets::getBytes(path);
    if (!bytes) return nullptr;
    return ResourceAssets::Bytes(bytes, &bytes->data());
}

ResourceAssets::Image defaultImage(const std::string& path, bool useCache) {
    return platform::utils::Assets::getBitmapData(path, useCache);
}

std::optional<std::string> defaultText(const std::string& path) { return platform::utils::Assets::getText(path); }

}  // namespace

std::function<ResourceAssets::Image(const std::string&, bool)> ResourceAssets::getBitmapData = defaultImage;
std::function<std::optional<std::string>(const std::string&)> ResourceAssets::getText = defaultText;
std::function<ResourceAssets::Bytes(const std::string&)> ResourceAssets::getBytes = readFile;
std::function<void(platform::display::BitmapData&)> ResourceAssets::uploadTexture;

void ResourceAssets::resetStatics() {
    getBitmapData = defaultImage;
    getText = defaultText;
    getBytes = readFile;
    uploadTexture = nullptr;
}

}  // namespace velmora
