/*
 * Checks the dump along two routes: runMbsDump called in-process with string streams, and the
 * built tool at MBSDUMP_PATH started through popen. Both read sample files that writeTemp puts in
 * the test's temporary directory, and each test deletes its file at the end. Successful output is
 * parsed back into DumpJson and compared by content and, in places, by key order; failures are
 * compared as exact text together with the exit code.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

#include "MbsTestFiles.h"
#include "mbs/MbsDump.h"
#include "mbs/MbsWriter.h"

using mbstest::Bytes;
using tools::DumpJson;

namespace {

// Binary mode keeps the bytes unchanged, and truncation drops whatever an earlier run left under
// the same name. The stream closes when the function returns, so the data is written out before
// the caller opens the path.
std::string writeTemp(const std::string& name, const Bytes& b) {
    std::string path = testing::TempDir() + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    return path;
}

}  // namespace

TEST(MbsDump, PrintsRecordsWithTypeFirstAndParentFieldsFirst) {
    std::string path = writeTemp("dump_scene.mbs", mbstest::sampleScene());
    std::ostringstream out, err;
    ASSERT_EQ(tools::runMbsDump({path}, out, err), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    DumpJson root = DumpJson::parse(out.str());
    ASSERT_EQ(root["$type"], "MbsScene");
    // "$type" first, then the fields in file order.
    auto it = root.begin();
    EXPECT_EQ(it.key(), "$type");
    EXPECT_EQ((++it).key(), "retainAtlases");
    // One "$type" key plus 29 scene fields; adding a field to the scene record changes this
    // number.
    EXPECT_EQ(root.size(), 1u + 29u);
    // The expected value has float precision: 9.8f is about 9.8000002, which is not equal to the
    // double 9.8.
    EXPECT_EQ(root["gravityY"], 9.8f);
    EXPECT_EQ(root["atlasMembers"], DumpJson::parse("[1,4]"));
    EXPECT_EQ(root["actorInstances"].size(), 3u);

    const DumpJson& layer = root["layers"][1];
    EXPECT_EQ(layer["$type"], "MbsInteractiveLayer");
    std::vector<std::string> keys;
    for (auto f = layer.begin(); f != layer.end(); ++f) keys.push_back(f.key());
    // Comparing the whole key sequence catches an added, missing or moved field, not just a wrong
    // value.
    EXPECT_EQ(keys, (std::vector<std::string>{"$type", "id", "name", "order", "opacity", "blendmode", "scrollFactorX", "scrollFactorY",
                                              "visible", "locked", "color"}));
    // Dynamic values print as the value they hold; nested maps as records.
    const DumpJson& props = root["snippets"][0]["properties"];
    EXPECT_EQ(props[0]["value"], 2.5f);
    // C3 A9 is the UTF-8 form of é, so the text must come through the dump and the JSON parser
    // without being re-encoded.
    EXPECT_EQ(props[1]["value"], "h\xC3\xA9llo");
    EXPECT_EQ(props[2]["value"], DumpJson::parse("[1,\"two\",true]"));
    // The second entry of the outer map holds another map, whose first entry has the key "deep".
    EXPECT_EQ(props[3]["value"][1]["value"][0]["key"], "deep");
    EXPECT_EQ(root["regions"][1]["shape"]["position"], DumpJson::parse(R"({"$type":"MbsPoint","x":3.0,"y":4.0})"));
    EXPECT_EQ(root["joints"][2]["$type"], "MbsSlidingJoint");
    EXPECT_EQ(root["terrain"][0]["points"].size(), 3u);
    // The colour keeps its 32 bits as a signed integer.
    EXPECT_EQ(root["layers"][0]["color"], static_cast<int>(0xFF336699u));
    std::remove(path.c_str());
}

TEST(MbsDump, BrokenFilesGiveOneLineAndExitCodeOne) {
    Bytes broken = mbstest::sampleGame();
    mbstest::putInt(broken, 16, 77);  // root typecode
    std::string path = writeTemp("dump_broken.mbs", broken);
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string line;
    };
    // Code 1 covers a file that cannot be read or opened, and code 2 a call without a file
    // argument.
    const Case cases[] = {
        {{path}, 1, "mbsdump: " + path + ": at address 16: unknown typecode 77\n"},
        {{path + ".missing"}, 1, "mbsdump: " + path + ".missing: cannot open the file\n"},
        {{}, 2, "usage: mbsdump FILE\n"},
    };
    for (const Case& c : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(tools::runMbsDump(c.args, out, err), c.code);
        EXPECT_EQ(err.str(), c.line);
        // Standard output must stay empty on failure, so a caller never receives part of a dump.
        EXPECT_EQ(out.str(), "");
    }

    // The installed tool itself: exit status 1 and the same single line.
    std::string cmd = std::string(MBSDUMP_PATH) + " '" + path + "' 2>&1 >/dev/null";
    // The shell applies the redirections from left to right: standard error is joined to the pipe
    // first, then standard output is discarded. The other order would discard both.
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string text;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) text += buf;
    // pclose waits for the tool to end and returns a wait status, from which WEXITSTATUS takes the
    // exit code.
    int status = pclose(p);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(text, "mbsdump: " + path + ": at address 16: unknown typecode 77\n");
    std::remove(path.c_str());
}

TEST(MbsDump, ToolPrintsAValidFile) {
    std::string path = writeTemp("dump_game.mbs", mbstest::sampleGame());
    std::string cmd = std::string(MBSDUMP_PATH) + " '" + path + "'";
    // Here the pipe carries standard output alone, so anything on standard error stays out of the
    // text parsed as JSON.
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string text;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, p)) text += buf;
    EXPECT_EQ(WEXITSTATUS(pclose(p)), 0);
    DumpJson game = DumpJson::parse(text);
    EXPECT_EQ(game["atlases"][0]["members"], DumpJson::parse("[10,11,12]"));
    EXPECT_EQ(game["atlases"][1]["members"], DumpJson::array());  // no list written: address 0, an empty list
    EXPECT_EQ(game["autotileFormats"][0]["corners"][0]["bottomRight"], DumpJson::parse(R"({"$type":"MbsPoint","x":1.0,"y":1.0})"));
    EXPECT_EQ(game["gameAttributes"][0], DumpJson::parse(R"({"$type":"MbsMapElement","key":"Language","value":"en"})"));
    std::remove(path.c_str());
}
