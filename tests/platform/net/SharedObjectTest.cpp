#include "platform/net/SharedObject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "support/SaveStoreFolder.h"
#include "support/TraceRecorder.h"

namespace velmora {
namespace {

using platform::net::SharedObject;
using testing::SaveStoreFolder;
using testing::TraceRecorder;
namespace fs = std::filesystem;

class SharedObjectTest : public ::testing::Test {
protected:
    SaveStoreFolder folder;
    TraceRecorder trace;

    bool traced(const std::string& part) const {
        for (const auto& line : trace.texts())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    int filesIn(const fs::path& dir) const {
        int n = 0;
        for (auto it = fs::directory_iterator(dir); it != fs::directory_iterator(); ++it) ++n;
        return n;
    }
};

TEST_F(SharedObjectTest, FolderFollowsXdgDataHomeThenHome) {
    EXPECT_EQ(SharedObject::folder(), folder.folder().string() + "/");
    const char* home = std::getenv("HOME");
    const std::string oldHome = home ? home : "";
    ::setenv("XDG_DATA_HOME", "relative/path", 1);  // relative: ignored
    ::setenv("HOME", "/home/player", 1);
    EXPECT_EQ(SharedObject::folder(), "/home/player/.local/share/tovakiplenthorn/");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(SharedObject::folder(), "/home/player/.local/share/tovakiplenthorn/");
    if (home)
        ::setenv("HOME", oldHome.c_str(), 1);
    else
        ::unsetenv("HOME");
}

TEST_F(SharedObjectTest, NamesBecomeSafeFileNames) {
    struct Row {
        const char* name;
        const char* file;
    } rows[] = {{"mySave", "mySave"},         {"_jc-pad_1", "_jc-pad_1"},       {"../up", "%2E%2E%2Fup"},
                {"a/b\\c", "a%2Fb%5Cc"},      {"with space", "with%20space"},   {"100%", "100%25"},
                {".hidden", "%2Ehidden"},     {"caf\xC3\xA9", "caf%C3%A9"},     {"a\nb", "a%0Ab"}};
    for (const Row& r : rows) EXPECT_EQ(SharedObject::escapeName(r.name), r.file) << r.name;

    EXPECT_THROW(SharedObject::getLocal(""), std::invalid_argument);
    EXPECT_THROW(SharedObject::getLocal(std::string(SharedObject::MAX_NAME_BYTES + 1, 'a')), std::invalid_argument);
    SharedObject& odd = SharedObject::getLocal("../../etc/x");
    EXPECT_EQ(fs::path(odd.path()).parent_path(), folder.folder());
}

TEST_F(SharedObjectTest, OneObjectPerNameAndDataComesBackNextRun) {
    SharedObject& store = SharedObject::getLocal("mySave");
    EXPECT_EQ(&store, &SharedObject::getLocal("mySave"));
    EXPECT_NE(&store, &SharedObject::getLocal("other"));
    EXPECT_TRUE(store.data.empty());
    store.data["level"] = 7;
    store.data["medals"] = {1, 2.5, "gold"};
    EXPECT_EQ(store.flush(), SharedObject::FlushStatus::FLUSHED);
    EXPECT_FALSE(fs::exists(store.path() + ".tmp"));

    SaveStoreFolder::restart();
    SharedObject& again = SharedObject::getLocal("mySave");
    EXPECT_EQ(again.data.dump(), R"({"level":7,"medals":[1,2.5,"gold"]})");
    EXPECT_TRUE(trace.lines.empty());
}

TEST_F(SharedObjectTest, UnreadableStoresAreKeptAsideNeverOverwritten) {
    std::string deep = std::string(1000, '[') + std::string(1000, ']');
    struct Row {
        const char* what;
        std::string bytes;
        const char* reason;
    } rows[] = {
        {"empty", "", "not a JSON text"},
        {"truncated", R"({"level": 7, "medals": [1, 2)", "not a JSON text"},
        {"garbage", std::string("\x00\xff\x13garbage\x80", 11), "not a JSON text"},
        {"not an object", "[1, 2, 3]", "not a JSON object"},
        {"not UTF-8", "{\"a\": \"\xff\"}", "not a JSON text"},
        {"1000 deep", "{\"a\": " + deep + "}", "nested deeper than"},
        {"too large", "{\"a\": \"" + std::string(SharedObject::MAX_FILE_BYTES, 'x') + "\"}", "larger than"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        SaveStoreFolder::restart();
        fs::remove_all(folder.folder());
        folder.write("mySave", r.bytes);
        trace.clear();

        SharedObject& store = SharedObject::getLocal("mySave");
        EXPECT_TRUE(store.data.empty());
        EXPECT_TRUE(traced(r.reason));
        EXPECT_NE(store.setAsideReason().find(r.reason), std::string::npos) << store.setAsideReason();
        EXPECT_TRUE(traced("is kept as"));
        const fs::path aside = folder.file("mySave").string() + ".corrupt";
        ASSERT_TRUE(fs::exists(aside));
        EXPECT_EQ(SaveStoreFolder::read(aside), r.bytes);

        store.data["level"] = 1;
        store.flush();
        EXPECT_EQ(SaveStoreFolder::read(aside), r.bytes);
        EXPECT_EQ(SaveStoreFolder::read(folder.file("mySave")), R"({"level":1})");
    }
}

TEST_F(SharedObjectTest, ASecondDamagedFileKeepsTheFirstCopy) {
    folder.write("mySave", "first damage");
    SharedObject::getLocal("mySave");
    SaveStoreFolder::restart();
    folder.write("mySave", "second damage");
    SharedObject::getLocal("mySave");
    const std::string file = folder.file("mySave").string();
    EXPECT_EQ(SaveStoreFolder::read(file + ".corrupt"), "first damage");
    EXPECT_EQ(SaveStoreFolder::read(file + ".corrupt-2"), "second damage");
}

TEST_F(SharedObjectTest, SetAsideByTheCallerKeepsTheFile) {
    folder.write("mySave", R"({"level": {"$unknown": 1}})");
    SharedObject& store = SharedObject::getLocal("mySave");
    EXPECT_EQ(store.data.size(), 1u);
    EXPECT_EQ(store.setAsideReason(), "");  // read whole: nothing set aside yet
    store.setAside("field \"level\" is damaged");
    EXPECT_EQ(store.setAsideReason(), "field \"level\" is damaged");
    EXPECT_TRUE(store.data.empty());
    EXPECT_TRUE(traced("field \"level\" is damaged"));
    EXPECT_EQ(SaveStoreFolder::read(folder.file("mySave").string() + ".corrupt"), R"({"level": {"$unknown": 1}})");
    EXPECT_FALSE(fs::exists(folder.file("mySave")));
}

TEST_F(SharedObjectTest, FlushRefusesWhatCouldNotBeReadBack) {
    SharedObject& store = SharedObject::getLocal("mySave");
    store.data["text"] = std::string("\xff\xfe", 2);  // not UTF-8: JSON cannot hold it
    EXPECT_THROW(store.flush(), std::runtime_error);
    SharedObject::Json deep = 1;
    for (int i = 0; i < SharedObject::MAX_JSON_DEPTH + 1; ++i) deep = SharedObject::Json::array({deep});
    store.data["text"] = deep;
    EXPECT_THROW(store.flush(), std::runtime_error);
    EXPECT_FALSE(fs::exists(folder.file("mySave")));
    EXPECT_FALSE(fs::exists(folder.file("mySave").string() + ".tmp"));
}

TEST_F(SharedObjectTest, FlushAllWritesEveryOpenStoreAndTracesFailures) {
    SharedObject::getLocal("a").data["x"] = 1;
    SharedObject::getLocal("b").data["y"] = 2;
    SharedObject::getLocal("bad").data["z"] = std::string("\xff", 1);
    SharedObject::flushAll();
    EXPECT_EQ(SaveStoreFolder::read(folder.file("a")), R"({"x":1})");
    EXPECT_EQ(SaveStoreFolder::read(folder.file("b")), R"({"y":2})");
    EXPECT_TRUE(traced("Save store \"bad\" not written at exit"));
}

TEST_F(SharedObjectTest, ParseRefusesHostileTextsWithAReason) {
    struct Row {
        std::string text;
        const char* reason;
    } rows[] = {
        {"", "not a JSON text"},
        {"{} {}", "not a JSON text"},
        {"\"text\"", "not a JSON object but string"},
        {std::string(SharedObject::MAX_JSON_DEPTH + 1, '['), "nested deeper than"},
        // Brackets inside texts do not count as nesting.
        {"{\"a\": \"" + std::string(1000, '[') + "\\\"\"}", nullptr},
    };
    for (const Row& r : rows) {
        if (!r.reason) {
            EXPECT_NO_THROW(SharedObject::parse(r.text));
            continue;
        }
        try {
            SharedObject::parse(r.text);
            ADD_FAILURE() << "accepted: " << r.text.substr(0, 40);
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(r.reason), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace velmora
