#include "platform/net/SharedObject.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/MainThread.h"
#include "platform/utils/LargeBlockAllocator.h"
#include "support/SaveStoreFolder.h"
#include "support/TempDir.h"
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
    EXPECT_EQ(filesIn(folder.folder()), 1) << "no temporary file is left";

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

TEST_F(SharedObjectTest, DamagedCopiesAreNeverReplaced) {
    const std::string file = folder.file("mySave").string();
    folder.write("mySave", "first damage");
    SharedObject::getLocal("mySave");
    SaveStoreFolder::restart();
    folder.write("mySave", "second damage");
    SharedObject::getLocal("mySave");
    EXPECT_EQ(SaveStoreFolder::read(file + ".corrupt"), "first damage");
    EXPECT_EQ(SaveStoreFolder::read(file + ".corrupt-2"), "second damage");

    // Every name up to the old last one taken: the next copy goes past it.
    for (int n = 3; n <= 9999; ++n) std::ofstream(file + ".corrupt-" + std::to_string(n)) << n;
    SaveStoreFolder::restart();
    folder.write("mySave", "third damage");
    SharedObject& store = SharedObject::getLocal("mySave");
    EXPECT_EQ(SaveStoreFolder::read(file + ".corrupt-9999"), "9999");
    EXPECT_EQ(SaveStoreFolder::read(file + ".corrupt-10000"), "third damage");
    store.data["level"] = 2;
    EXPECT_EQ(store.flush(), SharedObject::FlushStatus::FLUSHED);
}

TEST_F(SharedObjectTest, CopiesOfLongStoreNamesFitTheNameLimitAndStayApart) {
    // Names whose every byte is escaped: the longest store files there are.
    const std::string a = std::string(SharedObject::MAX_NAME_BYTES - 1, '.') + "a";
    const std::string b = std::string(SharedObject::MAX_NAME_BYTES - 1, '.') + "b";
    for (int n : {1, 2, 100000})
        EXPECT_LE(SharedObject::asideName(SharedObject::escapeName(a) + ".json", n).size(), 255u) << n;
    EXPECT_NE(SharedObject::asideName(SharedObject::escapeName(a) + ".json", 1),
              SharedObject::asideName(SharedObject::escapeName(b) + ".json", 1));
    EXPECT_EQ(SharedObject::asideName("mySave.json", 1), "mySave.json.corrupt");
    EXPECT_EQ(SharedObject::asideName("mySave.json", 7), "mySave.json.corrupt-7");

    fs::create_directories(folder.folder());
    for (int run = 0; run < 2; ++run) {
        SharedObject& store = SharedObject::getLocal(a);
        std::ofstream(store.path()) << "damage " << run;
        SaveStoreFolder::restart();
        SharedObject& again = SharedObject::getLocal(a);
        EXPECT_EQ(again.setAsideReason().substr(0, 15), "not a JSON text");
        again.data["level"] = run;
        EXPECT_EQ(again.flush(), SharedObject::FlushStatus::FLUSHED) << "the store is saved again";
        SaveStoreFolder::restart();
    }
    int copies = 0;
    for (const auto& entry : fs::directory_iterator(folder.folder()))
        if (entry.path().filename().string().find(".corrupt") != std::string::npos) ++copies;
    EXPECT_EQ(copies, 2);
    EXPECT_FALSE(traced("nor moved aside"));
}

TEST_F(SharedObjectTest, WhatIsNotARegularFileIsSetAsideWithoutWaitingOnIt) {
    struct Row {
        const char* what;
        std::function<void(const fs::path&)> make;
        const char* reason;
    } rows[] = {
        // Opening a named pipe for reading would wait for a writer for ever.
        {"named pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "a named pipe"},
        {"folder", [](const fs::path& p) { fs::create_directories(p / "inside"); }, "a folder"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        SaveStoreFolder::restart();
        fs::remove_all(folder.folder());
        fs::create_directories(folder.folder());
        r.make(folder.file("mySave"));
        trace.clear();

        SharedObject& store = SharedObject::getLocal("mySave");
        EXPECT_TRUE(store.data.empty());
        EXPECT_NE(store.setAsideReason().find(r.reason), std::string::npos) << store.setAsideReason();
        EXPECT_TRUE(traced("is kept as"));
        EXPECT_TRUE(fs::exists(fs::symlink_status(folder.file("mySave").string() + ".corrupt")));
        store.data["level"] = 1;
        EXPECT_EQ(store.flush(), SharedObject::FlushStatus::FLUSHED);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder.file("mySave"))));
    }
}

// A store reached through a link is not read (what the link points to is not
// the game's, and its fields would then be written into the store's folder):
// the game starts from its defaults with a trace naming the link, and the
// link stays where it is, as does what it points to.
TEST_F(SharedObjectTest, AStoreIsNeverReadThroughALink) {
    testing_support::TempDir outside;
    const fs::path elsewhere = outside.path() / "elsewhere.json";
    std::ofstream(elsewhere) << R"({"level":9})";
    struct Row {
        const char* what;
        std::function<void()> make;
        fs::path link;
    } rows[] = {
        {"the store file a link to a store elsewhere",
         [&] { fs::create_symlink(elsewhere, folder.file("mySave")); }, folder.file("mySave")},
        {"the store file a link to a device", [&] { fs::create_symlink("/dev/zero", folder.file("mySave")); },
         folder.file("mySave")},
        {"the store folder a link to a folder with a store",
         [&] {
             fs::remove_all(folder.folder());
             fs::copy_file(elsewhere, outside.path() / folder.file("mySave").filename());
             fs::create_directory_symlink(outside.path(), folder.folder());
         },
         folder.folder()},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        SaveStoreFolder::restart();
        fs::remove_all(folder.folder());
        fs::create_directories(folder.folder());
        r.make();
        trace.clear();

        SharedObject& store = SharedObject::getLocal("mySave");
        EXPECT_TRUE(store.data.empty()) << store.data.dump();
        EXPECT_NE(store.setAsideReason().find("is a link"), std::string::npos) << store.setAsideReason();
        EXPECT_TRUE(traced("is a link")) << "the trace names the link";
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(r.link))) << "the link is left where it is";
        EXPECT_EQ(SaveStoreFolder::read(elsewhere), R"({"level":9})");
    }
    fs::remove_all(folder.folder());  // a link to a folder: only the link goes
}

TEST_F(SharedObjectTest, AFlushNeverWritesThroughALink) {
    testing_support::TempDir outside;
    const fs::path victim = outside.path() / "victim";
    std::ofstream(victim) << "keep me";
    fs::create_directories(folder.folder());
    // Links where a temporary file of the old fixed name would go.
    fs::create_symlink(victim, folder.file("mySave").string() + ".tmp");
    SharedObject& store = SharedObject::getLocal("mySave");
    store.data["level"] = 3;
    EXPECT_EQ(store.flush(), SharedObject::FlushStatus::FLUSHED);
    EXPECT_EQ(SaveStoreFolder::read(victim), "keep me");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder.file("mySave"))));
    EXPECT_EQ(SaveStoreFolder::read(folder.file("mySave")), R"({"level":3})");

    // The store folder itself a link to another folder: nothing is written there.
    SaveStoreFolder::restart();
    fs::remove_all(folder.folder());
    fs::create_directory_symlink(outside.path(), folder.folder());
    SharedObject& linked = SharedObject::getLocal("mySave");
    linked.data["level"] = 4;
    try {
        linked.flush();
        ADD_FAILURE() << "written through a linked folder";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("is a link, not a real folder"), std::string::npos) << e.what();
    }
    std::string error = "not run";
    linked.flush([&](const std::string& e) { error = e; });
    SharedObject::waitForWrites();
    SharedObject::runCompletions();
    EXPECT_NE(error.find("is a link, not a real folder"), std::string::npos) << error;
    EXPECT_EQ(filesIn(outside.path()), 1) << "only the victim";
    fs::remove(folder.folder());
}

// Opening a store removes the temporary files that a run ended while
// writing left behind, once they are too old to be another running game's;
// in a store folder that is a link nothing is touched, as nothing is written
// there either.
TEST_F(SharedObjectTest, StaleTemporariesGoOnlyFromARealStoreFolder) {
    testing_support::TempDir outside;
    struct Row {
        const char* what;
        bool linkedFolder;
        int ageSeconds;
        bool survives;
    } rows[] = {
        {"old, in the store folder", false, 3600, false},
        {"young, in the store folder", false, 0, true},
        {"old, in the folder a linked store folder names", true, 3600, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        SaveStoreFolder::restart();
        fs::remove_all(folder.folder());
        const fs::path real = r.linkedFolder ? outside.path() : folder.folder();
        fs::create_directories(real);
        if (r.linkedFolder) fs::create_directory_symlink(outside.path(), folder.folder());
        const fs::path temporary = real / ".tmp-abcdef123456";
        std::ofstream(temporary) << "left by a run";
        fs::last_write_time(temporary, fs::file_time_type::clock::now() - std::chrono::seconds(r.ageSeconds));

        SharedObject::getLocal("mySave");
        EXPECT_EQ(fs::exists(fs::symlink_status(temporary)), r.survives);
        fs::remove(temporary);
    }
    fs::remove(folder.folder());
}

// A damaged store in a folder that a link stands for is read as empty, and
// left as it is: no copy is made there, as no write goes there.
TEST_F(SharedObjectTest, ADamagedStoreInALinkedFolderIsLeftWhereItIs) {
    testing_support::TempDir outside;
    fs::remove_all(folder.folder());
    fs::create_directory_symlink(outside.path(), folder.folder());
    const fs::path file = outside.path() / folder.file("mySave").filename();
    std::ofstream(file) << "{not json";
    SharedObject& store = SharedObject::getLocal("mySave");
    EXPECT_TRUE(store.data.empty());
    EXPECT_NE(store.setAsideReason(), "");
    EXPECT_TRUE(traced("is a link, not a real folder"));
    EXPECT_EQ(SaveStoreFolder::read(file), "{not json");
    EXPECT_EQ(filesIn(outside.path()), 1) << "no copy made in the linked folder";
    store.data["level"] = 4;
    EXPECT_THROW(store.flush(), std::runtime_error);
    EXPECT_EQ(SaveStoreFolder::read(file), "{not json");
    fs::remove(folder.folder());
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
    EXPECT_FALSE(fs::exists(folder.folder()) && filesIn(folder.folder()) > 0) << "nothing is written";
}

TEST_F(SharedObjectTest, WritesGoOnAWorkerAndCompleteOnTheCallersThread) {
    SharedObject& store = SharedObject::getLocal("mySave");
    std::vector<std::string> results;
    std::vector<std::thread::id> threads;
    auto record = [&](const std::string& error) {
        results.push_back(error);
        threads.push_back(std::this_thread::get_id());
    };
    // Many writes in a row: they keep their order and the last one is the file.
    for (int i = 1; i <= 50; ++i) {
        store.data["level"] = i;
        EXPECT_EQ(store.flush(record), SharedObject::FlushStatus::PENDING);
    }
    EXPECT_TRUE(results.empty()) << "no completion runs inside the call";
    SharedObject::waitForWrites();
    EXPECT_TRUE(results.empty()) << "nor on the writer's thread";
    EXPECT_EQ(SaveStoreFolder::read(folder.file("mySave")), R"({"level":50})");
    EXPECT_EQ(SharedObject::runCompletions(), 50u);
    EXPECT_EQ(results, std::vector<std::string>(50, ""));
    for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_EQ(filesIn(folder.folder()), 1) << "no temporary file is left";

    // A store that may not be written fails through its completion too.
    store.data["text"] = std::string("\xff", 1);
    store.flush(record);
    EXPECT_EQ(results.size(), 50u);
    SharedObject::runCompletions();
    ASSERT_EQ(results.size(), 51u);
    EXPECT_NE(results.back().find("cannot encode"), std::string::npos) << results.back();
}

// A synchronous flush of one store writes on the caller's thread while the
// writer thread writes another: both make temporary files at the same time,
// and each write still lands whole in its own file.
TEST_F(SharedObjectTest, ASynchronousFlushRunsBesideTheWriterThread) {
    SharedObject::syncWrites = false;
    SharedObject& mine = SharedObject::getLocal("mine");
    SharedObject& queued = SharedObject::getLocal("queued");
    int written = 0;
    for (int i = 1; i <= 200; ++i) {
        queued.data["n"] = i;
        queued.flush([&](const std::string& error) { written += error.empty() ? 1 : 0; });
        mine.data["n"] = i;
        EXPECT_EQ(mine.flush(), SharedObject::FlushStatus::FLUSHED);
    }
    SaveStoreFolder::settle();
    EXPECT_EQ(written, 200);
    EXPECT_EQ(SaveStoreFolder::read(folder.file("mine")), R"({"n":200})");
    EXPECT_EQ(SaveStoreFolder::read(folder.file("queued")), R"({"n":200})");
    EXPECT_EQ(filesIn(folder.folder()), 2) << "no temporary file is left";
}

TEST_F(SharedObjectTest, AReopenedStoreFindsItsLastWriteDroppingOldDones) {
    SharedObject& store = SharedObject::getLocal("mySave");
    bool ran = false;
    store.data["level"] = 8;
    store.flush([&](const std::string&) { ran = true; });
    // A new run of the store (as after a restart of the game) while the write may still be on its way.
    SaveStoreFolder::restart();
    EXPECT_EQ(SharedObject::getLocal("mySave").data.dump(), R"({"level":8})");
    SharedObject::runCompletions();
    EXPECT_FALSE(ran) << "a completion of the forgotten store ran";

    // The exit's writes come after every pending one.
    SharedObject& again = SharedObject::getLocal("mySave");
    again.data["level"] = 9;
    again.flush(nullptr);
    again.data["level"] = 10;
    SharedObject::flushAll();
    EXPECT_EQ(SaveStoreFolder::read(folder.file("mySave")), R"({"level":10})");
}

// The completions wait on the main thread's one queue, in the order the
// work finished: a store's completions in the order its flushes were asked
// for (a refusal known at the call after the writes asked before it), and
// other threads' tasks queued after a completion after it.
TEST_F(SharedObjectTest, CompletionsShareTheMainThreadQueueInOrder) {
    SharedObject& store = SharedObject::getLocal("mySave");
    std::vector<std::string> order;
    auto record = [&](const char* name) {
        return [&order, name](const std::string& error) {
            order.push_back(std::string(name) + (error.empty() ? " written" : " refused"));
        };
    };
    store.data["text"] = "a long text to write " + std::string(1 << 20, 'x');
    store.flush(record("first"));
    store.data["text"] = std::string("\xff", 1);  // refused at the call
    store.flush(record("second"));
    store.data["text"] = "fine";
    store.flush(record("third"));
    SharedObject::waitForWrites();
    std::thread([&] { platform::MainThread::post([&] { order.push_back("web request"); }); }).join();
    EXPECT_TRUE(order.empty());
    EXPECT_GE(platform::MainThread::pendingCount(), 3u);
    platform::MainThread::runPending();
    EXPECT_EQ(order, (std::vector<std::string>{"first written", "second refused", "third written", "web request"}));
    EXPECT_EQ(SaveStoreFolder::read(folder.file("mySave")), R"({"text":"fine"})");

    // Forgetting the stores takes back their completions alone.
    store.data["text"] = "again";
    order.clear();
    store.flush(record("forgotten"));
    SharedObject::waitForWrites();
    platform::MainThread::post([&] { order.push_back("other work"); });
    SaveStoreFolder::restart();
    EXPECT_EQ(platform::MainThread::runPending(), 1u);
    EXPECT_EQ(order, std::vector<std::string>{"other work"});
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

TEST_F(SharedObjectTest, LargeObjectsKeepTheirOrderAndFindTheirKeys) {
    // Past the size from which keys are found through an index.
    std::string text = "{";
    for (int i = 0; i < 1000; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    text += ",\"k5\":\"again\"}";  // a key twice: the last value, in the first place
    folder.write("mySave", text);
    SharedObject& store = SharedObject::getLocal("mySave");
    ASSERT_EQ(store.data.size(), 1000u);
    EXPECT_EQ(store.data["k0"], 0);
    EXPECT_EQ(store.data["k999"], 999);
    EXPECT_EQ(store.data["k5"], "again");
    EXPECT_EQ(std::next(store.data.begin(), 5).key(), "k5");
    EXPECT_FALSE(store.data.contains("k1000"));
    store.data.erase("k0");
    EXPECT_EQ(store.data.begin().key(), "k1");
    EXPECT_EQ(store.data.find("k999").value(), 999) << "found again after an erase";
    store.data["new"] = true;
    EXPECT_EQ((--store.data.end()).key(), "new");
    SharedObject::Json copy = store.data;
    copy["k1"] = "changed";
    EXPECT_EQ(store.data["k1"], 1);
    EXPECT_EQ(copy.at("k1"), "changed");
    EXPECT_EQ(copy.size(), store.data.size());
    EXPECT_TRUE(trace.lines.empty());
}

// An object read whole takes its keys without looking each up and merges
// the repeated ones when it closes: the last value, in the first place, at
// every size (entries searched one by one, indexed, indexed after a sort)
// and inside as outside.
TEST_F(SharedObjectTest, KeysGivenTwiceKeepTheirLastValueInTheirFirstPlace) {
    for (int n : {10, 1000, 20000}) {
        SCOPED_TRACE(n);
        std::string fields;
        for (int i = 0; i < n; ++i) fields += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
        fields += "\"k1\":\"second\",\"k" + std::to_string(n - 1) + "\":\"last\",\"k1\":\"third\"";
        const SharedObject::Json json = SharedObject::parse("{" + fields + ",\"inner\":{" + fields + "}}");
        for (const SharedObject::Json* object : {&json, &json.at("inner")}) {
            ASSERT_EQ(object->size(), static_cast<std::size_t>(n) + (object == &json ? 1 : 0));
            EXPECT_EQ(object->at("k1"), "third");
            EXPECT_EQ(std::next(object->begin(), 1).key(), "k1");
            EXPECT_EQ(std::next(object->begin(), n - 1).key(), "k" + std::to_string(n - 1));
            EXPECT_EQ(std::next(object->begin(), n - 1).value(), "last");
            EXPECT_EQ(object->at("k0"), 0);
        }
        EXPECT_EQ(json.back().size(), static_cast<std::size_t>(n)) << "inner comes last";
    }
    // One key a hundred thousand times: merged in one pass, not one at a time.
    std::string same = "{";
    for (int i = 0; i < 100'000; ++i) same += (i ? ",\"a\":" : "\"a\":") + std::to_string(i);
    const SharedObject::Json json = SharedObject::parse(same + "}");
    ASSERT_EQ(json.size(), 1u);
    EXPECT_EQ(json.at("a"), 99'999);
}

// The outermost object makes room for its fields before the first goes in:
// exactly as many as the text names, whatever the spaces, texts and inner
// values around them hold.
TEST_F(SharedObjectTest, TheOutermostObjectHasRoomForItsFieldsExactly) {
    struct Row {
        std::string text;
        std::size_t fields;
    } rows[] = {
        {"{}", 0},
        {" { } ", 0},
        {"{\"a\":1}", 1},
        {" {\n\t\"a\" :\r 1 , \"b\"\t: [ 1 , { \"c\" : 2 , \"d\":3 } ] ,\"e\": {\"f\":{}} } ", 3},
        {R"({"a:b,{":"c:d,}","e\":f":"g\\","h":null,"i":true,"j":-1.5e3,"k":[":",",",{}]})", 6},
        {R"({"list":[{"a":1},{"b":2}],"text":"{\"x\":1}"})", 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        const SharedObject::Json json = SharedObject::parse(r.text);
        const auto& object = json.get_ref<const SharedObject::Json::object_t&>();
        EXPECT_EQ(object.size(), r.fields);
        EXPECT_EQ(object.capacity(), r.fields) << "room made for what the text does not hold, or grown";
    }
}

// Texts of the largest size the limit allows that only look like many
// fields (colons, keys without values, commas without fields): the reader
// sets them aside having held no more memory than about the file's text.
TEST_F(SharedObjectTest, AHostileStoreIsSetAsideReservingNoRoomForIt) {
    auto filled = [](std::string text, const std::string& unit) {
        while (text.size() + unit.size() <= SharedObject::MAX_FILE_BYTES) text += unit;
        return text;
    };
    const std::string texts[] = {
        filled("{", ":"),
        filled("{\"a\":", ":"),
        filled("{", "\"\":"),
        filled("{", ",\"\":0"),
        filled("{\"a\":0", ",,\"\":0"),
        filled("{\"a\":0,", "\"\"::0,"),
        // A key the parser refuses at once (a bad escape), then fields it never reaches.
        filled("{\"\\x\":0", ",\"\":0"),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 12));
        SaveStoreFolder::restart();
        folder.write("mySave", text);
        const std::size_t before = platform::largeblock::mappedBytes();
        platform::largeblock::resetPeak();
        SharedObject& store = SharedObject::getLocal("mySave");
        EXPECT_TRUE(store.data.empty());
        EXPECT_NE(store.setAsideReason(), "");
        EXPECT_LT(platform::largeblock::peakMappedBytes() - before, 2 * SharedObject::MAX_FILE_BYTES);
        fs::remove(folder.file("mySave").string() + ".corrupt");
    }
}

// A valid store of one key given again and again, to the largest size the
// limit allows: it loads as that one field, and the copies are folded as they
// come rather than all held until the object closes.
TEST_F(SharedObjectTest, AKeyGivenAgainAndAgainIsHeldOnce) {
    std::string text = "{\"a\":0";
    for (int i = 1; text.size() + 16 <= SharedObject::MAX_FILE_BYTES; ++i) text += ",\"a\":" + std::to_string(i % 10);
    text += ",\"b\":1}";
    folder.write("mySave", text);
    const std::size_t before = platform::largeblock::mappedBytes();
    platform::largeblock::resetPeak();
    SharedObject& store = SharedObject::getLocal("mySave");
    EXPECT_EQ(store.setAsideReason(), "");
    ASSERT_EQ(store.data.size(), 2u);
    EXPECT_EQ(store.data.begin().key(), "a");
    EXPECT_LT(platform::largeblock::peakMappedBytes() - before, 2 * SharedObject::MAX_FILE_BYTES);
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
