#pragma once
// SharedObject: a local persistent key-value store opened by name. Its data
// object is a JSON object, one field per key, read and written in memory and
// written to disk by flush().
//
// Each store is one file "<folder>/<escaped name>.json", the folder being
// $XDG_DATA_HOME/tovakiplenthorn/ (default ~/.local/share/tovakiplenthorn/).
// A flush writes a temporary file of a fresh name beside it (created
// exclusively, never through a link), syncs it, renames it over the old
// file and syncs the folder: a crash at any point leaves either the old or
// the new store on disk, never a half-written one. The folder must be a
// real folder, not a link to one.
//
// flush(completion) takes a copy of the data at once and writes it on a
// worker thread, so that a save costs the caller's frame nothing of the
// disk's time; its completion runs on the main thread, in
// runCompletions(), which the application calls before each frame's steps.
// The writes of one store keep their order, and a write still waiting when
// a newer one is asked for is replaced by it: the last one wins, and the
// completions of both get its result. Opening a store, setting it aside and
// the synchronous flush() wait for the writes of that store first; resetting
// and the writes at exit wait for all of them.
//
// A store file that cannot be read (I/O error, not a regular file, not JSON,
// not an object, too large or too deeply nested) is moved aside as
// "<file>.corrupt" (or ".corrupt-2", ...: an earlier copy is never replaced)
// and reported in the trace; the store starts empty. When it cannot be moved
// aside, the store refuses to flush rather than overwrite it.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/net/IndexedOrderedMap.h"

namespace platform::net {

class SharedObject {
public:
    using Json = StoreJson;

    enum class FlushStatus { FLUSHED, PENDING };
    // Called with "" when the data was written, else with why it was not.
    using Completion = std::function<void(const std::string& error)>;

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

    // Writes every open store (normal application exit), once the writes
    // asked for before are done; failures are traced.
    static void flushAll();
    // Forgets every open store without writing (tests, process reset), once
    // the writes asked for are done; completions not yet run are dropped.
    static void resetStatics();
    // Whether flush syncs the file and its folder to the disk (on by
    // default; benchmarks measure the cost of the sync by turning it off).
    static bool syncWrites;

    // Blocks until every write asked for so far is on disk (or failed).
    static void waitForWrites();
    // Runs, on the calling (main) thread and in order, the completions of
    // the writes that are done. Returns how many ran. A completion that
    // throws leaves the later ones for the next call.
    static std::size_t runCompletions();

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

    // Writes the data object to disk now, on the calling thread. Throws
    // std::runtime_error naming the file and the cause when it cannot; the
    // data is kept.
    FlushStatus flush();
    // Writes a copy of the data object as it is now, on the worker thread
    // (PENDING); the completion runs in a later runCompletions(). A store
    // that cannot be encoded or may not be written fails the same way, by
    // its completion, never inside this call.
    FlushStatus flush(Completion completion);
    // Moves the store's file aside (as when it cannot be read) and empties
    // the data: for a file whose content the caller finds damaged. `reason`
    // goes into the trace.
    void setAside(const std::string& reason);
    // Why the store's file was set aside during this run ("" when it was
    // not): the game tells the player that their saved progress was damaged.
    const std::string& setAsideReason() const { return setAsideReason_; }
    // The file name of the n-th damaged copy of a store file (1: ".corrupt",
    // n: ".corrupt-n"), cut to the file system's name limit when the store's
    // own name is long (with a hash of it, so that two stores never share one).
    static std::string asideName(const std::string& fileName, int n);

    SharedObject(const SharedObject&) = delete;
    SharedObject& operator=(const SharedObject&) = delete;
    ~SharedObject();

private:
    SharedObject(std::string name, std::string folder, std::string fileName);
    void read();
    // The text flush writes; throws std::runtime_error when it must not be written.
    std::string encode() const;

    std::string name_;
    std::string folder_;    // ends with '/'
    std::string fileName_;  // inside the folder
    std::string path_;
    // The file could not be read nor moved aside: flushing would destroy it.
    std::string blockedReason_;
    std::string setAsideReason_;
};

}  // namespace platform::net
