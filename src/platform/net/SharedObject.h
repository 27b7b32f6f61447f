#pragma once
// SharedObject: a local persistent key-value store opened by name. Its data
// object is a JSON object, one field per key, read and written in memory and
// written to disk by flush().
//
// Each store is one file "<folder>/<escaped name>.json", the folder being
// $XDG_DATA_HOME/tovakiplenthorn/ (default ~/.local/share/tovakiplenthorn/).
// A flush writes a temporary file beside it, syncs it, renames it over the
// old file and syncs the folder: a crash at any point leaves either the old
// or the new store on disk, never a half-written one.
//
// A store file that cannot be read (I/O error, not JSON, not an object, too
// large or too deeply nested) is moved aside as "<file>.corrupt" and reported
// in the trace; the store starts empty. When it cannot be moved aside, the
// store refuses to flush rather than overwrite it.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform::net {

class SharedObject {
public:
    using Json = nlohmann::ordered_json;

    enum class FlushStatus { FLUSHED, PENDING };

    // Bounds of a store file: larger or deeper files are refused when read,
    // and a store that would not be read back is refused when flushed.
    static constexpr std::size_t MAX_FILE_BYTES = 16u << 20;
    static constexpr int MAX_JSON_DEPTH = 256;
    // Longest accepted store name (bytes): its escaped file name must fit
    // every file system's name limit.
    static constexpr std::size_t MAX_NAME_BYTES = 80;

    // The one store of that name for the run, read from disk on first use.
    // An empty or over-long name throws std::invalid_argument.
    static SharedObject& getLocal(const std::string& name);

    // Writes every open store (normal application exit); failures are traced.
    static void flushAll();
    // Forgets every open store without writing (tests, process reset).
    static void resetStatics();
    // Whether flush syncs the file and its folder to the disk (on by
    // default; benchmarks measure the cost of the sync by turning it off).
    static bool syncWrites;

    // The folder of the store files, ending with '/'.
    static std::string folder();
    // The store name as a file name: letters, digits, '_' and '-' stay,
    // every other byte becomes "%XX".
    static std::string escapeName(std::string_view name);
    // Parses a store file's text: throws std::runtime_error saying what is
    // wrong when it is not a store (too large, too deep, not JSON, not an object).
    static Json parse(std::string_view text);

    const std::string& name() const { return name_; }
    // The store's file.
    const std::string& path() const { return path_; }

    // The data object: one field per key. Always a JSON object.
    Json data = Json::object();

    // Writes the data object to disk (see above). Throws std::runtime_error
    // naming the file and the cause when it cannot; the data is kept.
    FlushStatus flush();
    // Moves the store's file aside (as when it cannot be read) and empties
    // the data: for a file whose content the caller finds damaged. `reason`
    // goes into the trace.
    void setAside(const std::string& reason);
    // Why the store's file was set aside during this run ("" when it was
    // not): the game tells the player that their saved progress was damaged.
    const std::string& setAsideReason() const { return setAsideReason_; }

    SharedObject(const SharedObject&) = delete;
    SharedObject& operator=(const SharedObject&) = delete;
    ~SharedObject();

private:
    SharedObject(std::string name, std::string path);
    void read();

    std::string name_;
    std::string path_;
    // The file could not be read nor moved aside: flushing would destroy it.
    std::string blockedReason_;
    std::string setAsideReason_;
};

}  // namespace platform::net
