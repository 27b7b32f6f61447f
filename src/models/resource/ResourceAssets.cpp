#include "models/resource/ResourceAssets.h"

#include <fstream>
#include <iterator>
#include <map>

#include "platform/display/BitmapData.h"

namespace velmora {

namespace {

ResourceAssets::Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(std::istreambuf_iterator<char>(in),
                                                             std::istreambuf_iterator<char>());
    return bytes;
}

std::map<std::string, ResourceAssets::Image>& imageCache() {
    static std::map<std::string, ResourceAssets::Image> cache;
    return cache;
}

ResourceAssets::Image defaultImage(const std::string& path, bool useCache) {
    if (useCache) {
        auto it = imageCache().find(path);
        if (it != imageCache().end()) return it->second;
    }
    auto bytes = readFile(path);
    if (!bytes) return nullptr;
    auto image = platform::display::BitmapData::fromPNG(*bytes, path);
    if (useCache) imageCache()[path] = image;
    return image;
}

std::optional<std::string> defaultText(const std::string& path) {
    auto bytes = readFile(path);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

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
    imageCache().clear();
}

}  // namespace velmora
