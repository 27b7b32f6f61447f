/*
 * Turns asset IDs into file bytes, text, decoded images, paths and sizes. Each lookup by ID goes
 * through resolve(), which picks the library and loads its manifest on first need; content reads
 * then go on through bytesOf() and readFile(). Registrations, preloaded bytes and decoded images
 * live in one shared state that lasts until reset(). A library has to be registered before its IDs
 * resolve.
 */
#include "platform/utils/Assets.h"

#include <filesystem>
#include <fstream>
#include <span>
#include <stdexcept>

#include "platform/Trace.h"
#include "platform/display/BitmapData.h"

namespace platform::utils {
namespace {

struct Registration {
    std::string manifestPath;
    std::string basePath;
    // Empty until the manifest is first read; stays empty when that read throws, so a later call
    // tries again.
    std::optional<AssetLibrary> library;
};

struct State {
    std::map<std::string, Registration> libraries;
    // Filled by preload() alone; ordinary reads look here but don't add to it.
    std::map<std::string, std::shared_ptr<const std::vector<std::uint8_t>>> bytes;  // by file path
    std::map<std::string, std::shared_ptr<display::BitmapData>> images;              // by ID
};

// Built on the first call, so it is ready even for code that runs during static initialisation.
State& state() {
    static State s;
    return s;
}

struct Resolved {
    AssetLibrary* library = nullptr;
    const AssetLibrary::Entry* entry = nullptr;
    std::string file;
};

// Splits at the first colon only: "ui:a:b.png" is path "a:b.png" in library "ui", while "icon.png"
// is looked up in "default". May load the manifest, and so may throw when that is invalid.
std::optional<Resolved> resolve(const std::string& id) {
    std::string libName = "default";
    std::string path = id;
    if (auto colon = id.find(':'); colon != std::string::npos) {
        libName = id.substr(0, colon);
        path = id.substr(colon + 1);
    }
    AssetLibrary* lib = Assets::getLibrary(libName);
    if (!lib) return std::nullopt;
    const AssetLibrary::Entry* entry = lib->find(path);
    if (!entry) return std::nullopt;
    // The dereference relies on find() having just succeeded for the same path.
    return Resolved{lib, entry, *lib->filePath(path)};
}

// Preloaded bytes win over the disk, so a file changed after preload() still reads as it was. Null
// means the file could not be opened.
std::shared_ptr<const std::vector<std::uint8_t>> readFile(const std::string& file) {
    auto& cache = state().bytes;
    if (auto it = cache.find(file); it != cache.end()) return it->second;
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    auto data = std::make_shared<std::vector<std::uint8_t>>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return data;
}

// Two failures give null: an unknown ID is only traced, while a listed asset whose file can't be
// read is a warning. `operation` names the public call in the message.
std::shared_ptr<const std::vector<std::uint8_t>> bytesOf(const std::string& id, const char* operation) {
    auto r = resolve(id);
    if (!r) {
        trace(std::string(operation) + ": there is no asset \"" + id + "\"");
        return nullptr;
    }
    auto data = readFile(r->file);
    if (!data) warning(std::string(operation) + ": the file \"" + r->file + "\" of asset \"" + id + "\" cannot be read");
    return data;
}

}  // namespace

void Assets::registerLibrary(const std::string& name, const std::string& manifestPath, const std::string& basePath) {
    // Registering a name again drops its loaded library, so pointers from getLibrary() for that
    // name end here, as they do at reset().
    state().libraries[name] = Registration{manifestPath, basePath, std::nullopt};
}

AssetLibrary* Assets::getLibrary(const std::string& name) {
    auto it = state().libraries.find(name);
    if (it == state().libraries.end()) return nullptr;
    Registration& reg = it->second;
    if (!reg.library) {
        // A manifest not there yet is no error: nothing is stored, and the next call looks again.
        if (!std::filesystem::exists(reg.manifestPath)) return nullptr;
        reg.library = AssetLibrary::fromManifest(reg.manifestPath, reg.basePath);
    }
    return &*reg.library;
}

AssetLibrary& Assets::loadLibrary(const std::string& name) {
    auto it = state().libraries.find(name);
    if (it == state().libraries.end()) throw std::runtime_error("Asset library \"" + name + "\" is not registered");
    Registration& reg = it->second;
    // No check for the file first, unlike getLibrary(): a missing manifest makes fromManifest()
    // throw.
    if (!reg.library) reg.library = AssetLibrary::fromManifest(reg.manifestPath, reg.basePath);
    return *reg.library;
}

bool Assets::hasLibrary(const std::string& name) { return getLibrary(name) != nullptr; }

std::optional<std::string> Assets::manifestPath(const std::string& name) {
    auto it = state().libraries.find(name);
    if (it == state().libraries.end()) return std::nullopt;
    return it->second.manifestPath;
}

std::shared_ptr<ByteArray> Assets::getBytes(const std::string& id) {
    auto data = bytesOf(id, "getBytes");
    if (!data) return nullptr;
    return std::make_shared<ByteArray>(*data, id);
}

std::optional<std::string> Assets::getText(const std::string& id) {
    auto data = bytesOf(id, "getText");
    if (!data) return std::nullopt;
    return std::string(data->begin(), data->end());
}

// The cache key is the ID as written, so "a.png" and "default:a.png" are decoded and kept
// separately. Callers that hit the cache share one image object, and changes to it show for all of
// them.
std::shared_ptr<display::BitmapData> Assets::getBitmapData(const std::string& id, bool useCache) {
    if (useCache) {
        if (auto it = state().images.find(id); it != state().images.end()) return it->second;
    }
    auto data = bytesOf(id, "getBitmapData");
    if (!data) return nullptr;
    auto image = display::BitmapData::fromPNG(std::span<const std::uint8_t>(data->data(), data->size()), id);
    // Thrown before the cache is written, so a failed decode is never kept.
    if (!image) throw std::runtime_error("Image \"" + id + "\" is not a readable PNG file");
    if (useCache) state().images[id] = image;
    return image;
}

std::optional<std::string> Assets::getPath(const std::string& id) {
    auto r = resolve(id);
    if (!r) return std::nullopt;
    return r->file;
}

// Asks the manifest, not the disk: a listed asset whose file is missing still exists here.
bool Assets::exists(const std::string& id, std::optional<AssetType> type) {
    auto r = resolve(id);
    return r && (!type || r->entry->type == *type);
}

std::optional<std::size_t> Assets::preload(const std::string& id) {
    auto r = resolve(id);
    if (!r) return std::nullopt;
    auto data = readFile(r->file);
    if (!data) {
        warning("preload: the file \"" + r->file + "\" of asset \"" + id + "\" cannot be read");
        return std::nullopt;
    }
    // Keyed by file path, so different IDs that lead to the same file share one copy.
    state().bytes[r->file] = data;
    return data->size();
}

std::optional<std::size_t> Assets::fileSize(const std::string& id) {
    auto r = resolve(id);
    if (!r) return std::nullopt;
    // With an error code, file_size() reports a missing file here instead of throwing.
    std::error_code ec;
    auto size = std::filesystem::file_size(r->file, ec);
    if (ec) return std::nullopt;
    return static_cast<std::size_t>(size);
}

void Assets::reset() {
    state().libraries.clear();
    state().bytes.clear();
    state().images.clear();
}

}  // namespace platform::utils
