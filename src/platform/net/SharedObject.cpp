#include "platform/net/SharedObject.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <vector>

#include "platform/Trace.h"

namespace platform::net {

bool SharedObject::syncWrites = true;

namespace {

std::map<std::string, std::unique_ptr<SharedObject>>& stores() {
    static std::map<std::string, std::unique_ptr<SharedObject>> s;
    return s;
}

std::string errnoText(int error) { return std::strerror(error); }

std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }

// Throws when the text nests arrays and objects deeper than the limit: the
// parser and the value walks that follow must never meet a hostile depth.
void checkDepth(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > SharedObject::MAX_JSON_DEPTH)
                throw std::runtime_error("nested deeper than " + std::to_string(SharedObject::MAX_JSON_DEPTH) +
                                         " levels");
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
}

// Reads the whole file; nullopt-like result through `exists` when there is none.
// Throws std::runtime_error when it exists but cannot be read, or is too large.
std::string readFile(const std::string& path, bool& exists) {
    exists = false;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return {};
        exists = true;
        throw std::runtime_error("cannot open it: " + errnoText(errno));
    }
    exists = true;
    std::string text;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            int error = errno;
            ::close(fd);
            throw std::runtime_error("cannot read it: " + errnoText(error));
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        if (text.size() > SharedObject::MAX_FILE_BYTES) {
            ::close(fd);
            throw std::runtime_error("larger than " + std::to_string(SharedObject::MAX_FILE_BYTES) + " bytes");
        }
    }
    ::close(fd);
    return text;
}

// fsync of the folder, so that a rename inside it is on the disk.
void syncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open the folder " + inQuotes(folder) + ": " + errnoText(errno));
    int result = ::fsync(fd);
    int error = errno;
    ::close(fd);
    if (result != 0 && error != EINVAL)
        throw std::runtime_error("cannot sync the folder " + inQuotes(folder) + ": " + errnoText(error));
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

}  // namespace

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

SharedObject::Json SharedObject::parse(std::string_view text) {
    if (text.size() > MAX_FILE_BYTES) throw std::runtime_error("larger than " + std::to_string(MAX_FILE_BYTES) + " bytes");
    checkDepth(text);
    Json json;
    try {
        json = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        throw std::runtime_error(std::string("not a JSON text: ") + e.what());
    }
    if (!json.is_object()) throw std::runtime_error(std::string("not a JSON object but ") + json.type_name());
    return json;
}

SharedObject& SharedObject::getLocal(const std::string& name) {
    if (name.empty()) throw std::invalid_argument("A save store needs a name: the empty name is refused");
    if (name.size() > MAX_NAME_BYTES)
        throw std::invalid_argument("The save store name " + inQuotes(name) + " is longer than " +
                                    std::to_string(MAX_NAME_BYTES) + " bytes");
    auto& all = stores();
    auto it = all.find(name);
    if (it != all.end()) return *it->second;
    std::unique_ptr<SharedObject> store(new SharedObject(name, folder() + escapeName(name) + ".json"));
    store->read();
    return *all.emplace(name, std::move(store)).first->second;
}

SharedObject::SharedObject(std::string name, std::string path) : name_(std::move(name)), path_(std::move(path)) {}

SharedObject::~SharedObject() = default;

void SharedObject::read() {
    bool exists = false;
    try {
        std::string text = readFile(path_, exists);
        if (!exists) return;
        data = parse(text);
    } catch (const std::runtime_error& e) {
        setAside(e.what());
    }
}

void SharedObject::setAside(const std::string& reason) {
    data = Json::object();
    setAsideReason_ = reason;
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path_, ec))) {
        trace("Save store " + inQuotes(name_) + " is damaged (" + reason + ") and has no file; it starts empty");
        return;
    }
    std::string target = path_ + ".corrupt";
    // An earlier damaged copy is kept too.
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(target, ec)) && n < 10000; ++n)
        target = path_ + ".corrupt-" + std::to_string(n);
    if (::rename(path_.c_str(), target.c_str()) != 0) {
        blockedReason_ = "The save store file " + inQuotes(path_) + " cannot be read (" + reason +
                         ") nor moved aside (" + errnoText(errno) + "); it is not overwritten";
        trace(blockedReason_);
        return;
    }
    try {
        syncFolder(folder());
    } catch (const std::runtime_error& e) {
        trace(e.what());
    }
    trace("Save store " + inQuotes(name_) + ": the file " + inQuotes(path_) + " cannot be read (" + reason +
          "); it is kept as " + inQuotes(target) + " and the store starts empty");
}

SharedObject::FlushStatus SharedObject::flush() {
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

    const std::string dir = folder();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) throw std::runtime_error("cannot make the folder " + inQuotes(dir) + ": " + ec.message());

    const std::string temporary = path_ + ".tmp";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot write " + inQuotes(temporary) + ": " + errnoText(errno));
    try {
        writeAll(fd, text, temporary);
        if (syncWrites && ::fsync(fd) != 0)
            throw std::runtime_error("cannot sync " + inQuotes(temporary) + ": " + errnoText(errno));
        int closed = ::close(fd);
        fd = -1;
        if (closed != 0) throw std::runtime_error("cannot write " + inQuotes(temporary) + ": " + errnoText(errno));
        if (::rename(temporary.c_str(), path_.c_str()) != 0)
            throw std::runtime_error("cannot replace " + inQuotes(path_) + ": " + errnoText(errno));
    } catch (...) {
        if (fd >= 0) ::close(fd);
        ::unlink(temporary.c_str());
        throw;
    }
    if (syncWrites) syncFolder(dir);
    return FlushStatus::FLUSHED;
}

void SharedObject::flushAll() {
    for (auto& [name, store] : stores()) {
        try {
            store->flush();
        } catch (const std::exception& e) {
            trace("Save store " + inQuotes(name) + " not written at exit: " + e.what());
        }
    }
}

void SharedObject::resetStatics() { stores().clear(); }

}  // namespace platform::net
