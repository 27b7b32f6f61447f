#pragma once
// Points the save store at a fresh temporary folder for the life of the
// object ($XDG_DATA_HOME), with no store open before or after.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/net/SharedObject.h"
#include "support/TempDir.h"

namespace velmora::testing {

class SaveStoreFolder {
public:
    SaveStoreFolder() {
        if (const char* old = std::getenv("XDG_DATA_HOME")) previous_ = old;
        ::setenv("XDG_DATA_HOME", temp_.path().c_str(), 1);
        platform::net::SharedObject::resetStatics();
    }
    ~SaveStoreFolder() {
        platform::net::SharedObject::resetStatics();
        platform::net::SharedObject::syncWrites = true;
        if (previous_)
            ::setenv("XDG_DATA_HOME", previous_->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
    }
    SaveStoreFolder(const SaveStoreFolder&) = delete;
    SaveStoreFolder& operator=(const SaveStoreFolder&) = delete;

    // The folder of the store files.
    std::filesystem::path folder() const { return temp_.path() / "tovakiplenthorn"; }
    // The file of a store with a plain name.
    std::filesystem::path file(const std::string& name) const { return folder() / (name + ".json"); }
    void write(const std::string& name, const std::string& bytes) const {
        std::filesystem::create_directories(folder());
        std::ofstream(file(name), std::ios::binary) << bytes;
    }
    // A file's bytes, once every write asked for is on disk.
    static std::string read(const std::filesystem::path& path) {
        platform::net::SharedObject::waitForWrites();
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Forgets the open stores, as a new run of the game would.
    static void restart() { platform::net::SharedObject::resetStatics(); }
    // Waits for the writes asked for and runs their completions here, as the
    // application does between frames.
    static void settle() {
        platform::net::SharedObject::waitForWrites();
        platform::net::SharedObject::runCompletions();
    }

private:
    testing_support::TempDir temp_;
    std::optional<std::string> previous_;
};

}  // namespace velmora::testing
