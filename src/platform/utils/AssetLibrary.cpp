/*
 * Reads a JSON manifest into a table from asset id to type and path, then answers lookups from
 * that table. fromManifest() either returns a complete library or throws on the first bad entry,
 * so no half-filled library gets out. The asset files themselves are not opened or checked here.
 */
#include "platform/utils/AssetLibrary.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace platform::utils {
namespace {

// Names match exactly, case included; an unknown one gives nullopt, which fromManifest() turns
// into an error.
std::optional<AssetType> typeFromName(const std::string& name) {
    static const std::map<std::string, AssetType> types = {
        {"BINARY", AssetType::BINARY}, {"TEXT", AssetType::TEXT},   {"IMAGE", AssetType::IMAGE},
        {"SOUND", AssetType::SOUND},   {"MUSIC", AssetType::MUSIC}, {"FONT", AssetType::FONT},
    };
    auto it = types.find(name);
    if (it == types.end()) return std::nullopt;
    return it->second;
}

// "a" + "b" -> "a/b"; an empty part adds nothing; "./" stays as written.
std::string joinFolder(const std::string& base, const std::string& sub) {
    // The result ends in a slash so that filePath() can append directly: "game" and "data" give
    // "game/data/". Two empty parts stay empty, which keeps paths relative instead of starting
    // them at "/".
    std::string out = base;
    if (!out.empty() && out.back() != '/' && !sub.empty()) out += '/';
    out += sub;
    if (!out.empty() && out.back() != '/') out += '/';
    return out;
}

}  // namespace

AssetLibrary AssetLibrary::fromManifest(const std::string& manifestPath, const std::string& basePath) {
    std::ifstream in(manifestPath, std::ios::binary);
    if (!in) throw std::runtime_error("Asset manifest \"" + manifestPath + "\" cannot be read: no such file");
    std::stringstream text;
    text << in.rdbuf();
    // Builds the exception without throwing it, so each throw stays visible where it happens.
    auto fail = [&](const std::string& what) {
        return std::runtime_error("Asset manifest \"" + manifestPath + "\" is not valid: " + what);
    };
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::parse_error& e) {
        throw fail(e.what());
    }
    // Checked first, since the lookups by key below need an object.
    if (!json.is_object()) throw fail("not a JSON object");
    AssetLibrary lib;
    lib.name_ = json.value("name", std::string());
    std::string root = json.contains("rootPath") && json["rootPath"].is_string() ? json["rootPath"].get<std::string>() : "";
    lib.root_ = joinFolder(basePath, root);
    if (!json.contains("assets") || !json["assets"].is_array()) throw fail("\"assets\" is not a list");
    std::size_t index = 0;
    for (const auto& asset : json["assets"]) {
        // Counted from 0, so the third asset is reported as assets[2].
        std::string where = "assets[" + std::to_string(index++) + "]";
        if (!asset.is_object() || !asset.contains("id") || !asset["id"].is_string())
            throw fail(where + " has no text \"id\"");
        Entry entry;
        std::string id = asset["id"].get<std::string>();
        // Without a text "path" the id itself serves as the path.
        entry.path = asset.contains("path") && asset["path"].is_string() ? asset["path"].get<std::string>() : id;
        std::string typeName = asset.contains("type") && asset["type"].is_string() ? asset["type"].get<std::string>() : "";
        auto type = typeFromName(typeName);
        // A missing type arrives here as an empty name and is refused too.
        if (!type) throw fail(where + " (\"" + id + "\") has the unknown type \"" + typeName + "\"");
        entry.type = *type;
        // A repeated id replaces the earlier entry: the last one in the list wins.
        lib.entries_[id] = std::move(entry);
    }
    return lib;
}

const AssetLibrary::Entry* AssetLibrary::find(const std::string& id) const {
    auto it = entries_.find(id);
    // The pointer is into the library's own table, so it must not outlive the library.
    return it == entries_.end() ? nullptr : &it->second;
}

std::optional<std::string> AssetLibrary::filePath(const std::string& id) const {
    const Entry* e = find(id);
    if (!e) return std::nullopt;
    // With root "game/data/" and path "a.png" this gives "game/data/a.png".
    return root_ + e->path;
}

}  // namespace platform::utils
