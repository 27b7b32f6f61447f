#pragma once
#include "content/SourceError.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tools {

// A value of a content source together with where it came from. Objects are
// read strictly: every field the caller did not ask for is reported by
// finish() as unknown, so a misspelt field name fails the build instead of
// being silently ignored.
class JsonNode {
public:
    // The root of a source file: path "" (reported as "/").
    JsonNode(const nlohmann::ordered_json* value, std::string file, std::string path = "");

    const std::string& file() const { return file_; }
    const std::string& path() const { return path_; }
    const nlohmann::ordered_json& raw() const { return *value_; }
    [[noreturn]] void fail(const std::string& what) const;

    bool isObject() const { return value_->is_object(); }
    bool isArray() const { return value_->is_array(); }
    bool isString() const { return value_->is_string(); }
    bool isNumber() const { return value_->is_number(); }
    bool isBool() const { return value_->is_boolean(); }
    bool isNull() const { return value_->is_null(); }

    // Object access. has() marks the field as known even when absent.
    bool has(const std::string& key) const;
    JsonNode at(const std::string& key) const;   // required
    std::optional<JsonNode> get(const std::string& key) const;
    std::vector<std::string> keys() const;       // marks every key as known
    void allow(const std::string& key) const;    // accept a field that is read elsewhere
    void finish() const;                         // unknown fields are errors

    // Typed reads of a required field, or with a default when absent.
    int getInt(const std::string& key) const;
    int getInt(const std::string& key, int fallback) const;
    double getNumber(const std::string& key) const;
    double getNumber(const std::string& key, double fallback) const;
    bool getBool(const std::string& key) const;
    bool getBool(const std::string& key, bool fallback) const;
    std::string getString(const std::string& key) const;
    std::string getString(const std::string& key, const std::string& fallback) const;

    // Reads of this value itself.
    int asInt() const;
    double asNumber() const;
    bool asBool() const;
    std::string asString() const;

    // Array access.
    std::size_t size() const;
    JsonNode operator[](std::size_t index) const;
    std::vector<JsonNode> items() const;

private:
    const nlohmann::ordered_json* value_;
    std::string file_;
    std::string path_;
    using Seen = std::map<const nlohmann::ordered_json*, std::set<std::string>>;
    JsonNode(const nlohmann::ordered_json* value, std::string file, std::string path, std::shared_ptr<Seen> seen);
    JsonNode child(const nlohmann::ordered_json* value, std::string path) const;
    std::set<std::string>& seen() const { return (*seen_)[value_]; }
    std::shared_ptr<Seen> seen_;
};

// Escapes a key for a JSON pointer.
std::string jsonPointerToken(const std::string& key);

} // namespace tools
