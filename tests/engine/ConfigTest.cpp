/*
 * Tests how configuration text becomes the static fields of Config, and how a later load reacts to
 * what has changed. A load merges the sections whose defines are set, checks number ranges and
 * converts the members. If there is previous data, it also compares the two, traces the
 * differences and calls the engine, the input or the full reload. The fixture puts recorders at
 * the end of those calls, and they share one list so that their order can be checked. Tests of
 * reactions therefore load twice: the first text is the baseline and the second is what gets
 * measured.
 */
#include "engine/Config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "input/Input.h"
#include "engine/Universal.h"
#include "graphics/Scale.h"
#include "graphics/ScaleMode.h"
#include "platform/Trace.h"

using velmora::Config;
using velmora::Engine;
using velmora::Scale;
using velmora::ScaleMode;

namespace {

// An engine stand-in that records the calls the configuration makes.
struct RecordingEngine : Engine {
    // Borrowed from the fixture, so the engine must be gone before the fixture is.
    std::vector<std::string>* calls;
    explicit RecordingEngine(std::vector<std::string>* c) : calls(c) {}
    // The flag goes into the recorded text, so a call with the wrong value fails the comparison
    // too.
    void setStatsVisible(bool on) override { calls->push_back(on ? "stats on" : "stats off"); }
    void reloadScreen() override { calls->push_back("reloadScreen"); }
    void clearDebugDrawing() override { calls->push_back("clearDebugDrawing"); }
};

// Gives each test a Config without previous data, a recording engine and a recording entry point
// for the full reload.
class ConfigTest : public testing::Test {
protected:
    std::vector<std::string> calls;
    std::vector<std::string> traced;
    std::vector<std::function<void()>> listeners;
    // Universal::am points to this object, and the object points to listeners, so both live as
    // long as the fixture.
    velmora::Universal::EntryClass entry;
    platform::TraceOutput savedTrace;

    void SetUp() override {
        // Also forgets the previous data, so that the first load of each test counts as a first
        // load and causes no reactions.
        Config::resetStatics();
        Engine::resetStatics();
        velmora::Universal::resetStatics();
        savedTrace = platform::setTraceOutput(
            [this](std::string_view m, const platform::SourcePos&) { traced.emplace_back(m); });
        // Only notes the request; no game is rebuilt, and the engine and the statics stay in place
        // for the checks.
        entry.reloadGame = [this] { calls.push_back("reloadGame"); };
        entry.reloadListeners = &listeners;
        velmora::Universal::am = &entry;
        velmora::Input::resetStatics();
        // Comes after Engine::resetStatics, so the reset can't undo it.
        Engine::engine = std::make_unique<RecordingEngine>(&calls);
    }
    void TearDown() override {
        Engine::resetStatics();
        velmora::Universal::resetStatics();
        velmora::Input::resetStatics();
        Config::resetStatics();
        platform::setTraceOutput(savedTrace);
        // The test that turns release mode on leaves the level at 0, which would hide the traces
        // of the tests after it.
        platform::setLogLevel(5);
    }
    // Picks out the traces that report a changed member, in the order they were made. rfind with
    // position 0 matches only at the start of the message.
    std::vector<std::string> changeLines() const {
        std::vector<std::string> out;
        for (const auto& t : traced)
            if (t.rfind("value of ", 0) == 0) out.push_back(t);
        return out;
    }
};

// Pins the values of the configuration that Config::load takes without being given a text, as
// merged for a desktop build. A deliberate change to that configuration has to be repeated here.
TEST_F(ConfigTest, EmbeddedConfigurationGivesThisGamesValues) {
    Config::load();
    EXPECT_EQ(Config::scaleMode, ScaleMode::NO_SCALING);
    EXPECT_EQ(Config::stageWidth, 640);
    EXPECT_EQ(Config::stageHeight, 480);
    EXPECT_EQ(Config::initSceneID, 4);
    EXPECT_EQ(Config::physicsMode, 0);
    EXPECT_DOUBLE_EQ(Config::gameScale, 1.0);
    EXPECT_TRUE(Config::forceHiResAssets);
    EXPECT_TRUE(Config::antialias);
    EXPECT_FALSE(Config::pixelsnap);
    EXPECT_FALSE(Config::startInFullScreen);
    EXPECT_FALSE(Config::disposeImages);
    EXPECT_TRUE(Config::releaseMode);
    EXPECT_FALSE(Config::showConsole);
    EXPECT_FALSE(Config::debugDraw);
    // Mobile-only members stay absent.
    EXPECT_FALSE(Config::adPositionBottom);
    EXPECT_FALSE(Config::disableBackButton);
    EXPECT_FALSE(Config::data->contains("adPositionBottom"));
    EXPECT_EQ(Config::toolsetInterfaceHost, "localhost");
    EXPECT_EQ(Config::toolsetInterfacePort, -1);
    EXPECT_EQ(Config::buildConfig["platform"], "windows");
    ASSERT_EQ(Config::scales.size(), 1u);
    // Scales are shared objects and are compared by address, not by value.
    EXPECT_EQ(Config::scales[0], &Scale::_1X);
    std::map<std::string, std::vector<std::string>> keys = {
        {"up", {"UP"}},       {"down", {"DOWN"}},   {"left", {"LEFT"}},   {"right", {"RIGHT"}},
        {"action1", {"Z"}},   {"action2", {"X"}},   {"enter", {"ENTER"}},
    };
    EXPECT_EQ(Config::keys, keys);
    // The first load has no previous data: nothing is traced as changed, nothing reacts.
    EXPECT_TRUE(changeLines().empty());
    EXPECT_TRUE(calls.empty());
}

// A nested section counts only if its own define and those of all sections around it are set. Here
// "desktop" and "cpp" are set, so initSceneID 7 arrives from two levels down, while the desktop
// section inside the mobile one is never reached.
TEST_F(ConfigTest, SectionsMergeOnlyWhenTheirDefineIsSetAtEveryLevel) {
    Config::loadFromString(R"({
        "stageWidth": 100,
        "config-desktop": {"stageHeight": 200, "config-cpp": {"initSceneID": 7}, "config-web": {"showConsole": true}},
        "config-mobile": {"debugDraw": true, "config-desktop": {"pixelsnap": true}, "config-android": {"testAds": true}},
        "config-nosuchdefine": {"antialias": true}
    })");
    EXPECT_EQ(Config::stageWidth, 100);
    EXPECT_EQ(Config::stageHeight, 200);
    EXPECT_EQ(Config::initSceneID, 7);
    EXPECT_FALSE(Config::showConsole);  // web is not set, though nested in desktop
    EXPECT_FALSE(Config::debugDraw);    // mobile is skipped whole...
    EXPECT_FALSE(Config::pixelsnap);    // ...including a set define nested in it
    EXPECT_FALSE(Config::testAds);
    EXPECT_FALSE(Config::antialias);
    // The flattened data holds no section members.
    for (const auto& [name, value] : Config::data->items()) EXPECT_NE(name.rfind("config-", 0), 0u) << name;
    EXPECT_EQ(Config::defines.at("desktop"), "1");
    EXPECT_EQ(Config::defines.count("mobile"), 0u);
}

// Conversion never fails on a missing or wrongly typed member. Missing ones become false, 0, an
// empty text or an empty list; a number serves as a truth value, 480.9 is cut to 480, and a single
// key name becomes a list of one.
TEST_F(ConfigTest, AbsentAndWronglyTypedMembersConvertWithoutError) {
    Config::loadFromString("{}");
    EXPECT_FALSE(Config::antialias);
    // A missing width gives 0 without complaint, although a 0 written in the text is refused as
    // out of range.
    EXPECT_EQ(Config::stageWidth, 0);
    EXPECT_DOUBLE_EQ(Config::gameScale, 0.0);
    EXPECT_EQ(Config::scaleMode, 0);
    EXPECT_TRUE(Config::scales.empty());
    EXPECT_TRUE(Config::keys.empty());
    EXPECT_EQ(Config::toolsetInterfaceHost, "");
    // The port is kept as a JSON value, not an int, so a missing one stays apart from 0 or -1.
    EXPECT_TRUE(Config::toolsetInterfacePort.is_null());

    Config::loadFromString(R"({"antialias": 1, "pixelsnap": 0, "stageWidth": "wide", "stageHeight": 480.9,
        "gameScale": 2, "scaleMode": 3, "keys": {"jump": "SPACE", "odd": 5}, "scales": "2x"})");
    EXPECT_TRUE(Config::antialias);
    EXPECT_FALSE(Config::pixelsnap);
    // The range check concerns numbers only, so a text here falls back to 0 instead of raising an
    // error.
    EXPECT_EQ(Config::stageWidth, 0);
    EXPECT_EQ(Config::stageHeight, 480);
    EXPECT_DOUBLE_EQ(Config::gameScale, 2.0);
    EXPECT_EQ(Config::scaleMode, 0);  // a mode is read by name only
    EXPECT_EQ(Config::keys.at("jump"), std::vector<std::string>{"SPACE"});
    EXPECT_TRUE(Config::keys.at("odd").empty());
    EXPECT_TRUE(Config::scales.empty());
}

// Names must match in case and spacing: "fullscreen" and "SIMPLE_PHYSICS " with its trailing space
// both fall back to mode 0, as an empty name does.
TEST_F(ConfigTest, ModeNamesAreExactAndUnknownNamesGiveTheFirstMode) {
    struct Case {
        const char* scaleMode;
        int scale;
        const char* physicsMode;
        int physics;
    } cases[] = {
        {"NO_SCALING", 0, "NORMAL_PHYSICS", 0},
        {"FULLSCREEN", 1, "SIMPLE_PHYSICS", 1},
        {"STRETCH_TO_FIT", 2, "MINIMAL_PHYSICS", 2},
        {"SCALE_TO_FIT_LETTERBOX", 3, "simple_physics", 0},
        {"SCALE_TO_FIT_FILL", 4, "", 0},
        {"SCALE_TO_FIT_FULLSCREEN", 5, "NO_PHYSICS", 0},
        {"fullscreen", 0, "SIMPLE_PHYSICS ", 0},
    };
    for (const auto& c : cases) {
        // The names are pasted into the JSON unescaped, so a new case must not contain quotes or
        // backslashes.
        Config::loadFromString(std::string(R"({"scaleMode": ")") + c.scaleMode + R"(", "physicsMode": ")" +
                               c.physicsMode + R"("})");
        EXPECT_EQ(Config::scaleMode, c.scale) << c.scaleMode;
        EXPECT_EQ(Config::physicsMode, c.physics) << c.physicsMode;
    }
}

// An unknown name or a number takes the 1x scale instead of being left out, so four entries give
// four scales and the others keep their positions.
TEST_F(ConfigTest, UnknownScaleNamesBecomeTheOneTimesScaleInPlace) {
    Config::loadFromString(R"({"scales": ["3x", "x", "1.5x", 4]})");
    std::vector<const Scale*> expected = {&Scale::_3X, &Scale::_1X, &Scale::_1_5X, &Scale::_1X};
    EXPECT_EQ(Config::scales, expected);
}

// The full reload takes the place of the screen reload that the new stage width would ask for by
// itself, so a single call is recorded.
TEST_F(ConfigTest, ReloadWithGameAndScreenChangesRunsOnlyTheFullReloadOnce) {
    Config::loadFromString(R"({"physicsMode": "NORMAL_PHYSICS", "stageWidth": 640, "disposeImages": false})");
    Config::loadFromString(R"({"physicsMode": "SIMPLE_PHYSICS", "stageWidth": 800, "disposeImages": true})");
    EXPECT_EQ(calls, std::vector<std::string>{"reloadGame"});
    EXPECT_EQ(Config::stageWidth, 800);
    // The lines follow the order of the members in the text, not the alphabet, so the parsed data
    // has to keep that order.
    EXPECT_EQ(changeLines(), (std::vector<std::string>{
                                 "value of physicsMode changed: NORMAL_PHYSICS -> SIMPLE_PHYSICS",
                                 "value of stageWidth changed: 640 -> 800",
                                 "value of disposeImages changed: false -> true",
                             }));
}

// The comparison goes through the members of the old data. One that has vanished is compared with
// null and reported, while brandNew, found only in the new text, goes unnoticed. The screen reload
// waits until all members are compared, which is why it comes last although stageWidth stands
// first.
TEST_F(ConfigTest, ReloadReactsPerKeyAndComparesVanishedMembersWithNull) {
    Config::loadFromString(R"({"stageWidth": 640, "scales": ["1x"], "keys": {"up": ["UP"]},
        "showConsole": false, "debugDraw": true, "title": "same", "toolsetInterfacePort": 1})");
    Config::loadFromString(R"({"stageWidth": 641, "scales": ["2x"], "keys": {"up": ["W"]},
        "showConsole": true, "debugDraw": false, "title": "same", "brandNew": 3})");
    // Immediate reactions in member order, then one screen reload.
    EXPECT_EQ(calls, (std::vector<std::string>{"stats on", "clearDebugDrawing", "reloadScreen"}));
    // The changed keys were loaded at once.
    ASSERT_NE(velmora::Input::getKeys("up"), nullptr);
    // 87 is the code of the W key, the same as the letter in ASCII.
    EXPECT_EQ(*velmora::Input::getKeys("up"), std::vector<int>{87});
    EXPECT_FALSE(Engine::DEBUG_DRAW);
    auto lines = changeLines();
    EXPECT_EQ(lines.back(), "value of toolsetInterfacePort changed: 1 -> null");
    for (const auto& l : lines) {
        EXPECT_EQ(l.find("brandNew"), std::string::npos);
        EXPECT_EQ(l.find("title"), std::string::npos);
    }
    // stageWidth, scales, keys, showConsole, debugDraw and toolsetInterfacePort; the unchanged
    // title gives no line.
    EXPECT_EQ(lines.size(), 6u);
}

TEST_F(ConfigTest, ReloadOfReleaseModeSwitchesTracingAndFlagFalseSkipsReactions) {
    Config::loadFromString(R"({"releaseMode": false, "stageWidth": 1})");
    Config::loadFromString(R"({"releaseMode": true, "stageWidth": 1})");
    EXPECT_EQ(platform::logLevel(), 0);  // tracing silenced
    // Removes what was traced during the two loads, so that the list shows only the message that
    // follows.
    traced.clear();
    platform::trace("hidden");
    EXPECT_TRUE(traced.empty());
    // Turns tracing on again, which shows that the silence came from the log level and not from a
    // lost trace output.
    velmora::Universal::setupTracing(true);
    platform::trace("shown");
    EXPECT_EQ(traced, std::vector<std::string>{"shown"});

    calls.clear();
    // With false as second argument the new values are still taken over, but the change of
    // stageWidth asks for no screen reload.
    Config::loadFromString(R"({"releaseMode": true, "stageWidth": 2})", false);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(Config::stageWidth, 2);
}

// Covers broken JSON, valid JSON that is not an object, and empty text. The error has to come
// before anything is replaced, since the old data is also what the next reload compares with.
TEST_F(ConfigTest, NonJsonTextIsAnErrorNamingTheFileAndKeepsOldValues) {
    Config::loadFromString(R"({"stageWidth": 640})");
    for (const char* bad : {"{\"stageWidth\": ", "[1, 2]", ""}) {
        try {
            Config::loadFromString(bad);
            ADD_FAILURE() << "no error for " << bad;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("config/game-config.json"), std::string::npos) << e.what();
        }
        EXPECT_EQ(Config::stageWidth, 640);
        EXPECT_EQ((*Config::data)["stageWidth"], 640);
    }
}

// Numbers that become ints or window sizes: a value out of their range is an
// error naming the file, the field and the value, and the last file stays in
// force (no reload reaction runs).
TEST_F(ConfigTest, OutOfRangeNumbersAreErrorsNamingTheFieldKeepingOld) {
    struct Case {
        const char* text;
        // A part of the message, looked for with find, so a case may leave out the end, as the
        // last one does.
        const char* expect;
    };
    // The numbers must be checked before they are narrowed to int, or 1e10 and the smallest 64-bit
    // integer could turn into something that looks valid. The case of 8192 x 1.5 has each value
    // within its own range, but the window side would be 12288. The last case shows that members
    // merged from a section are checked as well.
    const Case cases[] = {
        {R"({"initSceneID": 1e10})", "initSceneID 10000000000.0 is outside 0..2147483647"},
        {R"({"initSceneID": -1})", "initSceneID -1 is outside 0..2147483647"},
        {R"({"stageWidth": 1e10})", "stageWidth 10000000000.0 is outside 1..8192"},
        {R"({"stageHeight": 100000})", "stageHeight 100000 is outside 1..8192"},
        {R"({"stageWidth": 0})", "stageWidth 0 is outside 1..8192"},
        {R"({"stageWidth": -9223372036854775808})", "stageWidth -9223372036854775808 is outside 1..8192"},
        {R"({"gameScale": 1e300})", "gameScale 1e+300 is outside 0..16"},
        {R"({"gameScale": -1})", "gameScale -1 is outside 0..16"},
        {R"({"stageWidth": 8192, "stageHeight": 100, "gameScale": 1.5})",
         "stageWidth times gameScale (8192 x 1.5) is a window side over 8192"},
        {R"({"config-desktop": {"stageHeight": 100000}})", "stageHeight 100000 is outside"},
    };
    // A valid baseline: the loop checks after each refused text that these four values are still
    // in force.
    Config::loadFromString(R"({"stageWidth": 640, "stageHeight": 480, "initSceneID": 4, "gameScale": 1})");
    calls.clear();
    for (const auto& c : cases) {
        try {
            Config::loadFromString(c.text);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const std::runtime_error& e) {
            // Position 0: the message has to begin with the file's name, not merely contain it.
            EXPECT_EQ(std::string(e.what()).find("Configuration \"config/game-config.json\": "), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos) << e.what();
        }
        EXPECT_EQ(Config::stageWidth, 640) << c.text;
        EXPECT_EQ(Config::stageHeight, 480) << c.text;
        EXPECT_EQ(Config::initSceneID, 4) << c.text;
        EXPECT_DOUBLE_EQ(Config::gameScale, 1.0) << c.text;
    }
    // A refused text must not have set off a reload before its error was found.
    EXPECT_TRUE(calls.empty());
    // The edges of each range are accepted.
    Config::loadFromString(R"({"stageWidth": 8192, "stageHeight": 1, "initSceneID": 2147483647, "gameScale": 1})");
    EXPECT_EQ(Config::stageWidth, 8192);
    EXPECT_EQ(Config::initSceneID, 2147483647);
    // 512 x 16 is 8192, so both the scale and the window side lie exactly on their limits and are
    // accepted.
    Config::loadFromString(R"({"stageWidth": 512, "stageHeight": 512, "gameScale": 16})", false);
    EXPECT_DOUBLE_EQ(Config::gameScale, 16.0);
}

}  // namespace
