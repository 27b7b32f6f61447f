#include "platform/net/SharedObject.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/MainThread.h"
#include "platform/Trace.h"
#include "platform/utils/LargeBlockAllocator.h"

namespace platform::net {

bool SharedObject::syncWrites = true;

namespace {

std::map<std::string, std::unique_ptr<SharedObject>>& stores() {
    static std::map<std::string, std::unique_ptr<SharedObject>> s;
    return s;
}

std::string errnoText(int error) { return std::strerror(error); }

std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }

// The folder without its final '/': a trailing slash would make the kernel
// follow a link there whatever O_NOFOLLOW says.
std::string withoutSlash(const std::string& folder) {
    return folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder;
}

// Temporary files are hidden names of their own: an escaped store name never
// starts with '.', so they never meet a store file or its copies.
constexpr const char* TEMPORARY_PREFIX = ".tmp-";
// A temporary file this old was left by a run that ended while writing.
constexpr int STALE_TEMPORARY_SECONDS = 60;

// Throws when the text nests arrays and objects deeper than the limit: the
// parser and the value walks that follow must never meet a hostile depth.
// Returns how many fields the outermost object names, so that the reader
// makes room for them at once: a field counts only as a key in a key's
// place (after '{' or after ',' that follows a field), then ':', then the
// start of a value. Room is made before the parser has checked a single
// field, so a text that only looks like many fields (a file of colons)
// must not count them: it would make the reader commit memory for fields
// that are not there.
std::size_t checkDepth(std::string_view text) {
    int depth = 0;
    std::size_t outerKeys = 0;
    bool inString = false;
    bool outerClosed = false;  // the outermost value ended: nothing after it counts
    bool keyPlace = false;     // depth 1, after '{' or after a field's ','
    bool keyString = false;    // the string being read stands in a key's place
    bool afterKey = false;     // such a string just ended
    bool afterColon = false;   // ':' after such a string
    bool fieldSeen = false;    // a field counted since the last key place
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
                afterKey = keyString;
            }
            continue;
        }
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        const bool wasKeyPlace = keyPlace, wasAfterKey = afterKey, wasAfterColon = afterColon;
        keyPlace = afterKey = afterColon = false;
        if (wasAfterColon && (c == '"' || c == '{' || c == '[' || c == '-' || (c >= '0' && c <= '9') || c == 't' ||
                              c == 'f' || c == 'n')) {
            ++outerKeys;
            fieldSeen = true;
        }
        switch (c) {
        case '"':
            inString = true;
            keyString = wasKeyPlace;
            break;
        case ':':
            afterColon = wasAfterKey;
            break;
        case ',':
            if (depth == 1) {
                keyPlace = fieldSeen && !outerClosed;
                fieldSeen = false;
            }
            break;
        case '[':
        case '{':
            if (++depth > SharedObject::MAX_JSON_DEPTH)
                throw std::runtime_error("nested deeper than " + std::to_string(SharedObject::MAX_JSON_DEPTH) +
                                         " levels");
            keyPlace = c == '{' && depth == 1 && !outerClosed;
            break;
        case ']':
        case '}':
            if (--depth == 0) outerClosed = true;
            break;
        default:
            break;
        }
    }
    return outerKeys;
}

// Builds the parsed value as the library's own reader does, except that
// objects take their keys without looking each one up and index them all
// when they close (a key met twice keeps its last value, in its first place,
// as with the library's reader): a store of a million fields then never
// probes its entries one by one while it is read.
// Room is made only for fields the parser has read: an object full of
// entries folds the keys given twice (indexing what came so far) before it
// grows, so a key repeated a million times holds one entry, and the
// outermost object grows towards the count of fields the text seems to hold
// (checkDepth) and no further, so a store of valid fields ends with room for
// exactly them while a damaged text that only looks like many fields is
// refused having held room for the few read before the fault.
class StoreBuilder {
public:
    using Json = SharedObject::Json;

    StoreBuilder(Json& root, std::size_t outerKeys) : root_(root), outerKeys_(outerKeys) {}

    bool null() { return add(nullptr); }
    bool boolean(bool b) { return add(b); }
    bool number_integer(Json::number_integer_t n) { return add(n); }
    bool number_unsigned(Json::number_unsigned_t n) { return add(n); }
    bool number_float(Json::number_float_t n, const std::string&) { return add(n); }
    bool string(std::string& text) { return add(text); }
    bool binary(Json::binary_t& bytes) { return add(std::move(bytes)); }
    bool start_object(std::size_t) {
        const bool outermost = open_.empty();
        add(Json::value_t::object);
        if (outermost) last_->get_ref<Json::object_t&>().reserve(std::min(outerKeys_, kFirstRoom));
        open_.push_back(last_);
        return true;
    }
    bool key(std::string& name) {
        auto& object = open_.back()->get_ref<Json::object_t&>();
        if (object.size() == object.capacity()) makeRoom(object, open_.size() == 1);
        element_ = &object.appendUnindexed(name, Json());
        return true;
    }
    bool end_object() {
        open_.back()->get_ref<Json::object_t&>().indexAppended();
        open_.pop_back();
        return true;
    }
    bool start_array(std::size_t) {
        add(Json::value_t::array);
        open_.push_back(last_);
        return true;
    }
    bool end_array() {
        open_.pop_back();
        return true;
    }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& error) {
        throw error;
    }

private:
    // The outermost object's first room; it grows from there as fields come.
    static constexpr std::size_t kFirstRoom = 64;
    // Below this many entries an object grows without folding first.
    static constexpr std::size_t kFoldFrom = 1024;

    void makeRoom(Json::object_t& object, bool outermost) {
        if (object.size() >= kFoldFrom) {
            object.indexAppended();  // keys given twice folded: the values before them are complete
            if (object.size() < object.capacity()) return;
        }
        std::size_t room = std::max<std::size_t>(2 * object.size(), 16);
        if (outermost && outerKeys_ > object.size()) room = std::min(room, outerKeys_);
        object.reserve(room);
    }

    template <class V>
    bool add(V&& value) {
        if (open_.empty()) {
            root_ = Json(std::forward<V>(value));
            last_ = &root_;
        } else if (open_.back()->is_array()) {
            auto& items = open_.back()->get_ref<Json::array_t&>();
            items.emplace_back(std::forward<V>(value));
            last_ = &items.back();
        } else {
            *element_ = Json(std::forward<V>(value));
            last_ = element_;
        }
        return true;
    }

    Json& root_;
    std::size_t outerKeys_;
    std::vector<Json*> open_;  // the arrays and objects being filled, innermost last
    Json* element_ = nullptr;  // the value of the key just read
    Json* last_ = nullptr;
};

const char* kindOfFile(mode_t mode) {
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // The result of close(2); -1 was never open.
    int close() {
        int result = fd_ >= 0 ? ::close(fd_) : 0;
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

// A store file's text: a large one takes a block of its own.
using FileText = std::vector<char, LargeBlockAllocator<char>>;

// Reads the whole file; `exists` tells whether there was one. Throws
// std::runtime_error when it exists but cannot be read, is not a regular
// file (opened without blocking, so a named pipe cannot hang the caller) or
// is too large.
// A store reached through a link (the file, or the store folder itself) is
// not read: what the link points to is not the game's, and its fields would
// then be written into the store's folder. The link is left where it is.
struct ThroughLink : std::runtime_error {
    using std::runtime_error::runtime_error;
};

FileText readFile(const std::string& folder, const std::string& fileName, bool& exists) {
    exists = false;
    const std::string path = folder + fileName;
    struct stat st {};
    if (::lstat(withoutSlash(folder).c_str(), &st) != 0) {
        if (errno == ENOENT) return {};
    } else if (S_ISLNK(st.st_mode)) {
        exists = ::stat(path.c_str(), &st) == 0;
        if (exists) throw ThroughLink("the folder " + inQuotes(folder) + " is a link, not a real folder");
        return {};
    }
    Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW));
    if (fd.get() < 0) {
        const int error = errno;
        if (error == ENOENT) return {};
        exists = true;
        if (error == ELOOP && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            throw ThroughLink(inQuotes(path) + " is a link, not the store's own file");
        throw std::runtime_error("cannot open it: " + errnoText(error));
    }
    exists = true;
    if (::fstat(fd.get(), &st) != 0) throw std::runtime_error("cannot read it: " + errnoText(errno));
    if (!S_ISREG(st.st_mode)) throw std::runtime_error(std::string("not a regular file but ") + kindOfFile(st.st_mode));
    constexpr std::size_t limit = SharedObject::MAX_FILE_BYTES;
    const auto tooLarge = [] { return std::runtime_error("larger than " + std::to_string(limit) + " bytes"); };
    if (static_cast<std::uint64_t>(st.st_size) > limit) throw tooLarge();
    // Read in place, one byte more than the size said: a file that grew
    // meanwhile is read to its end, within the limit.
    FileText text(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t have = 0;
    for (;;) {
        if (have == text.size()) text.resize(std::min(std::max(2 * text.size(), std::size_t{65536}), limit + 1));
        ssize_t n = ::read(fd.get(), text.data() + have, text.size() - have);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("cannot read it: " + errnoText(errno));
        }
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
        if (have > limit) throw tooLarge();
    }
    text.resize(have);
    return text;
}

// Opens the store folder itself, refusing a link in its place.
int openFolder(const std::string& folder) {
    int fd = ::open(withoutSlash(folder).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) return fd;
    int error = errno;
    struct stat st {};
    if ((error == ELOOP || error == ENOTDIR) && ::lstat(withoutSlash(folder).c_str(), &st) == 0 && S_ISLNK(st.st_mode))
        throw std::runtime_error("the folder " + inQuotes(folder) + " is a link, not a real folder");
    throw std::runtime_error("cannot open the folder " + inQuotes(folder) + ": " + errnoText(error));
}

void syncFolder(int dirFd, const std::string& folder) {
    if (::fsync(dirFd) != 0 && errno != EINVAL)
        throw std::runtime_error("cannot sync the folder " + inQuotes(folder) + ": " + errnoText(errno));
}

void writeAll(int fd, const std::string& text, const std::string& path) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("cannot write " + inQuotes(path) + ": " + errnoText(errno));
        }
        done += static_cast<std::size_t>(n);
    }
}

// A temporary file of a name no one used: created exclusively, so neither an
// existing file nor a link planted under a guessed name is ever written through.
// Each thread draws names from a generator of its own: a synchronous flush
// makes its temporary file on the caller's thread while the writer thread
// makes another store's.
int createTemporary(int dirFd, const std::string& folder, std::string& name) {
    thread_local std::mt19937_64 random = [] {
        std::random_device device;
        return std::mt19937_64((std::uint64_t{device()} << 32) | device());
    }();
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = TEMPORARY_PREFIX;
        std::uint64_t bits = random();
        for (int i = 0; i < 12; ++i, bits /= 36) name += letters[bits % 36];
        int fd = ::openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) return fd;
        if (errno != EEXIST)
            throw std::runtime_error("cannot write in the folder " + inQuotes(folder) + ": " + errnoText(errno));
    }
    throw std::runtime_error("cannot find a free temporary file name in " + inQuotes(folder));
}

// One write of a store file: the text replaces the file whole.
void writeStoreFile(const std::string& folder, const std::string& fileName, const std::string& text, bool sync) {
    std::error_code ec;
    std::filesystem::create_directories(withoutSlash(folder), ec);
    if (ec) throw std::runtime_error("cannot make the folder " + inQuotes(folder) + ": " + ec.message());
    Fd dir(openFolder(folder));

    std::string temporary;
    Fd file(createTemporary(dir.get(), folder, temporary));
    const std::string shown = folder + temporary;
    try {
        writeAll(file.get(), text, shown);
        if (sync && ::fsync(file.get()) != 0)
            throw std::runtime_error("cannot sync " + inQuotes(shown) + ": " + errnoText(errno));
        if (file.close() != 0) throw std::runtime_error("cannot write " + inQuotes(shown) + ": " + errnoText(errno));
        if (::renameat(dir.get(), temporary.c_str(), dir.get(), fileName.c_str()) != 0)
            throw std::runtime_error("cannot replace " + inQuotes(folder + fileName) + ": " + errnoText(errno));
    } catch (...) {
        file.close();
        ::unlinkat(dir.get(), temporary.c_str(), 0);
        throw;
    }
    if (sync) syncFolder(dir.get(), folder);
}

// Temporary files that a run ended while writing left behind; a young one
// may be another running game's, and stays. Nothing is touched in a store
// folder that is a link (every write there is refused too): the folder is
// opened without following a link, and files go relative to that very folder.
void removeStaleTemporaries(const std::string& folder) {
    const int folderFd = ::open(withoutSlash(folder).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderFd < 0) return;  // none yet, or a link: its writes report it
    DIR* dir = ::fdopendir(folderFd);
    if (!dir) {
        ::close(folderFd);
        return;
    }
    const int dirFd = ::dirfd(dir);
    const auto now = std::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strncmp(entry->d_name, TEMPORARY_PREFIX, std::strlen(TEMPORARY_PREFIX)) != 0) continue;
        struct stat st {};
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        if (now - st.st_mtime < STALE_TEMPORARY_SECONDS) continue;
        ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::closedir(dir);
}

// Stale temporaries are looked for once a run, when its first store opens
// (resetStatics starts a new run).
bool gTemporariesCleaned = false;

// ---------------------------------------------------------------- the writer thread

struct Job {
    std::string folder;
    std::string fileName;
    std::string text;
    bool sync = true;
    std::vector<SharedObject::Completion> completions;
    // Not a write: a failure known when it was asked for (its error), which
    // waits for the writes of its store asked for before it, so that it
    // completes after them.
    bool refused = false;
    std::string failure;
};

// The completions of the writes wait on the main thread's queue with the
// other work of background threads, marked as the stores' so that a reset
// takes back the ones not yet run.
const char gCompletionOwner = 0;
// Completions that have run on the main thread (runCompletions counts them).
std::size_t gCompletionsRun = 0;

void postCompletion(SharedObject::Completion completion, std::string error) {
    if (!completion) return;
    MainThread::post(
        [completion = std::move(completion), error = std::move(error)] {
            ++gCompletionsRun;
            completion(error);
        },
        &gCompletionOwner);
}

// Writes the stores' files one after the other on its own thread, started
// on the first write. Jobs wait in the order they were first asked for; a
// newer write of a store whose job still waits replaces that job's text.
class Writer {
public:
    ~Writer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    void request(Job job) {
        {
            std::lock_guard lock(mutex_);
            Job* waiting = nullptr;
            for (Job& queued : queue_)
                if (queued.folder == job.folder && queued.fileName == job.fileName) waiting = &queued;
            // A failure waiting after the last write keeps its place before this one.
            if (waiting && !waiting->refused) {
                waiting->text = std::move(job.text);
                waiting->sync = job.sync;
                for (auto& completion : job.completions) waiting->completions.push_back(std::move(completion));
            } else {
                queue_.push_back(std::move(job));
            }
            if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
        }
        wake_.notify_all();
    }

    // A result known at the call: it completes after the writes of its store
    // asked for before, or at once when there are none.
    void finish(const std::string& folder, const std::string& fileName, SharedObject::Completion completion,
                std::string error) {
        {
            std::lock_guard lock(mutex_);
            if (pendingLocked(folder, fileName)) {
                Job job;
                job.folder = folder;
                job.fileName = fileName;
                job.refused = true;
                job.failure = std::move(error);
                job.completions.push_back(std::move(completion));
                queue_.push_back(std::move(job));
                if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
            } else {
                postCompletion(std::move(completion), std::move(error));
                return;
            }
        }
        wake_.notify_all();
    }

    // Until no job of that file (of every file when both are empty) waits or runs.
    void waitFor(const std::string& folder = {}, const std::string& fileName = {}) {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [&] {
            if (folder.empty()) return queue_.empty() && !busy_;
            return !pendingLocked(folder, fileName);
        });
    }

private:
    // Whether a job of that file waits or runs; the mutex is held.
    bool pendingLocked(const std::string& folder, const std::string& fileName) const {
        if (busy_ && busyFolder_ == folder && busyFile_ == fileName) return true;
        for (const Job& job : queue_)
            if (job.folder == folder && job.fileName == fileName) return true;
        return false;
    }

    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping, and everything asked for is written
            Job job = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
            busyFolder_ = job.folder;
            busyFile_ = job.fileName;
            lock.unlock();
            std::string error = job.failure;
            if (!job.refused) {
                try {
                    writeStoreFile(job.folder, job.fileName, job.text, job.sync);
                } catch (const std::exception& e) {
                    error = e.what();
                    if (error.empty()) error = "unknown error";
                }
            }
            lock.lock();
            // Queued before the job stops counting as pending: a failure known
            // at a later call then always completes after these.
            for (auto& completion : job.completions) postCompletion(std::move(completion), error);
            busy_ = false;
            idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> queue_;
    bool busy_ = false;
    std::string busyFolder_;
    std::string busyFile_;
    bool stopping_ = false;
    std::thread thread_;
};

// The process's writer. A child made by fork() has no writer thread (nor
// perhaps a usable lock of the parent's): it makes its own, and the parent's
// copy is left alone. A normal process end waits for the writes (the
// holder's destructor).
// Set once the process's writer is gone at exit (its holder's destructor
// waited for its writes): a later exit handler then has nothing to wait for.
std::atomic<bool> gWriterGone{false};

Writer& writer() {
    // The main thread's queue outlives the writer, whose last writes at exit
    // still queue their completions.
    static const bool queueFirst = (MainThread::pendingCount(), true);
    (void)queueFirst;
    struct Holder {
        Writer* writer = nullptr;
        pid_t owner = 0;
        std::vector<Writer*> inherited;  // kept reachable, never used
        ~Holder() {
            if (writer && owner == ::getpid()) delete writer;
            writer = nullptr;
            gWriterGone = true;
        }
    };
    static Holder holder;
    if (!holder.writer || holder.owner != ::getpid()) {
        if (holder.writer) holder.inherited.push_back(holder.writer);
        holder.writer = new Writer();
        holder.owner = ::getpid();
    }
    return *holder.writer;
}

std::uint32_t fnv1a(std::string_view s) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

}  // namespace

// ---------------------------------------------------------------- names and text

std::string SharedObject::folder() {
    std::string base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative values are to be ignored, as for any XDG base folder.
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        std::string homeDir = home && home[0] ? home : "";
        if (homeDir.empty()) {
            if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) homeDir = pw->pw_dir;
        }
        if (homeDir.empty()) throw std::runtime_error("The save store has no folder: neither XDG_DATA_HOME nor HOME is set");
        base = homeDir + "/.local/share";
    }
    if (base.back() != '/') base += '/';
    return base + "tovakiplenthorn/";
}

std::string SharedObject::escapeName(std::string_view name) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : name) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string SharedObject::asideName(const std::string& fileName, int n) {
    const std::string suffix = n <= 1 ? ".corrupt" : ".corrupt-" + std::to_string(n);
    if (fileName.size() + suffix.size() <= NAME_MAX) return fileName + suffix;
    char hash[16];
    std::snprintf(hash, sizeof hash, "~%08X", fnv1a(fileName));
    const std::size_t keep = NAME_MAX - suffix.size() - std::strlen(hash);
    return fileName.substr(0, keep) + hash + suffix;
}

SharedObject::Json SharedObject::parse(std::string_view text) {
    if (text.size() > MAX_FILE_BYTES) throw std::runtime_error("larger than " + std::to_string(MAX_FILE_BYTES) + " bytes");
    const std::size_t outerKeys = checkDepth(text);
    Json json;
    try {
        StoreBuilder builder(json, outerKeys);
        Json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const Json::exception& e) {
        throw std::runtime_error(std::string("not a JSON text: ") + e.what());
    }
    if (!json.is_object()) throw std::runtime_error(std::string("not a JSON object but ") + json.type_name());
    return json;
}

// ---------------------------------------------------------------- stores

SharedObject& SharedObject::getLocal(const std::string& name) {
    if (name.empty()) throw std::invalid_argument("A save store needs a name: the empty name is refused");
    if (name.size() > MAX_NAME_BYTES)
        throw std::invalid_argument("The save store name " + inQuotes(name) + " is longer than " +
                                    std::to_string(MAX_NAME_BYTES) + " bytes");
    auto& all = stores();
    auto it = all.find(name);
    if (it != all.end()) return *it->second;
    const std::string dir = folder();
    if (!gTemporariesCleaned) {
        gTemporariesCleaned = true;
        removeStaleTemporaries(dir);
    }
    std::unique_ptr<SharedObject> store(new SharedObject(name, dir, escapeName(name) + ".json"));
    store->read();
    return *all.emplace(name, std::move(store)).first->second;
}

SharedObject::SharedObject(std::string name, std::string folder, std::string fileName)
    : name_(std::move(name)), folder_(std::move(folder)), fileName_(std::move(fileName)), path_(folder_ + fileName_) {}

SharedObject::~SharedObject() = default;

void SharedObject::read() {
    // A write of this store asked for earlier in the run (by an object since
    // forgotten) is what a new reader must find.
    writer().waitFor(folder_, fileName_);
    bool exists = false;
    try {
        const FileText text = readFile(folder_, fileName_, exists);
        if (!exists) return;
        data = parse(std::string_view(text.data(), text.size()));
    } catch (const ThroughLink& e) {
        data = Json::object();
        setAsideReason_ = e.what();
        trace("Save store " + inQuotes(name_) + " is not read: " + e.what() +
              "; it starts from the defaults, and the link is left where it is");
    } catch (const std::runtime_error& e) {
        setAside(e.what());
    }
}

void SharedObject::setAside(const std::string& reason) {
    writer().waitFor(folder_, fileName_);
    data = Json::object();
    setAsideReason_ = reason;
    struct stat st {};
    if (::lstat(path_.c_str(), &st) != 0) {
        trace("Save store " + inQuotes(name_) + " is damaged (" + reason + ") and has no file; it starts empty");
        return;
    }
    // The copy is made in the folder itself, opened without following a link:
    // nothing is renamed in a folder that a link stands for (no write goes
    // there either), and the file stays where it is.
    int folderFd = -1;
    std::string folderError;
    try {
        folderFd = openFolder(folder_);
    } catch (const std::runtime_error& e) {
        folderError = e.what();
    }
    Fd dir(folderFd);
    // Never over an earlier damaged copy: the first free name is taken.
    std::string target;
    int error = 0;
    for (int n = 1; folderFd >= 0; ++n) {
        if (n > 100000) {
            error = EEXIST;
            break;
        }
        const std::string aside = asideName(fileName_, n);
        target = folder_ + aside;
        if (::renameat2(folderFd, fileName_.c_str(), folderFd, aside.c_str(), RENAME_NOREPLACE) == 0) {
            error = 0;
            break;
        }
        error = errno;
        if (error == EINVAL || error == ENOSYS) {
            // A file system without RENAME_NOREPLACE: test, then rename.
            if (::fstatat(folderFd, aside.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) continue;
            if (::renameat(folderFd, fileName_.c_str(), folderFd, aside.c_str()) == 0) {
                error = 0;
                break;
            }
            error = errno;
        }
        if (error != EEXIST) break;
    }
    if (folderFd < 0 || error != 0) {
        blockedReason_ = "The save store file " + inQuotes(path_) + " cannot be read (" + reason +
                         ") nor moved aside (" + (folderFd < 0 ? folderError : errnoText(error)) +
                         "); it is not overwritten";
        trace(blockedReason_);
        return;
    }
    try {
        syncFolder(folderFd, folder_);
    } catch (const std::runtime_error& e) {
        trace(e.what());
    }
    trace("Save store " + inQuotes(name_) + ": the file " + inQuotes(path_) + " cannot be read (" + reason +
          "); it is kept as " + inQuotes(target) + " and the store starts empty");
}

std::string SharedObject::encode() const {
    if (!blockedReason_.empty()) throw std::runtime_error(blockedReason_);
    std::string text;
    try {
        text = data.dump();
    } catch (const Json::exception& e) {
        throw std::runtime_error("cannot encode the save store " + inQuotes(name_) + ": " + e.what());
    }
    // Never write what could not be read back.
    if (text.size() > MAX_FILE_BYTES)
        throw std::runtime_error("the save store " + inQuotes(name_) + " would be larger than " +
                                 std::to_string(MAX_FILE_BYTES) + " bytes");
    try {
        checkDepth(text);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error("the save store " + inQuotes(name_) + " is " + e.what());
    }
    return text;
}

SharedObject::FlushStatus SharedObject::flush() {
    std::string text = encode();
    writer().waitFor(folder_, fileName_);
    writeStoreFile(folder_, fileName_, text, syncWrites);
    return FlushStatus::FLUSHED;
}

SharedObject::FlushStatus SharedObject::flush(Completion completion) {
    Job job;
    try {
        job.text = encode();
    } catch (const std::runtime_error& e) {
        writer().finish(folder_, fileName_, std::move(completion), e.what());
        return FlushStatus::PENDING;
    }
    job.folder = folder_;
    job.fileName = fileName_;
    job.sync = syncWrites;
    if (completion) job.completions.push_back(std::move(completion));
    writer().request(std::move(job));
    return FlushStatus::PENDING;
}

// ---------------------------------------------------------------- all stores

void SharedObject::waitForWrites() {
    if (!gWriterGone) writer().waitFor();
}

std::size_t SharedObject::runCompletions() {
    const std::size_t before = gCompletionsRun;
    MainThread::runPending();
    return gCompletionsRun - before;
}

void SharedObject::flushAll() {
    waitForWrites();
    for (auto& [name, store] : stores()) {
        try {
            store->flush();
        } catch (const std::exception& e) {
            trace("Save store " + inQuotes(name) + " not written at exit: " + e.what());
        }
    }
}

void SharedObject::resetStatics() {
    waitForWrites();
    MainThread::discardPending(&gCompletionOwner);
    stores().clear();
    gTemporariesCleaned = false;
}

}  // namespace platform::net
