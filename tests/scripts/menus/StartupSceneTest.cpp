// The start-up scene restores the progress from the store "mySave" whatever
// state the store is in: the game starts with every field it can use, a store
// that cannot be read as a whole is kept aside, and the title tells the
// player when something was lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "behavior/Script.h"
#include "engine/Engine.h"
#include "graphics/fonts/Label.h"
#include "models/actor/Actor.h"
#include "models/sound/SoundChannel.h"
#include "platform/media/SoundChannel.h"
#include "support/GameDriver.h"

namespace velmora::testing {
namespace {

constexpr int TITLE = 3;
constexpr int TEXT_ACTOR = 537;

std::string levelList(const std::string& first) {
    std::string list = "[" + first;
    for (int i = 1; i < 37; ++i) list += ", 0";
    return list + "]";
}

// The texts of the text actors on screen.
std::vector<std::string> shownTexts(const GameDriver& game) {
    std::vector<std::string> out;
    for (Actor* text : game.actorsOfType(TEXT_ACTOR))
        if (text->label) out.push_back(text->label->get_text());
    return out;
}

double entry(const Value& list, std::size_t i) {
    return list.isList() && i < list.asList()->size() ? (*list.asList())[i].toFloat() : -1;
}

struct StoreCase {
    const char* name;
    std::optional<std::string> store;
    double levelNumber;       // after the load
    bool setAside;            // the file kept aside as a damaged copy
    bool told;                // the title tells the player
    const char* tracedPart;   // a trace line that must be written ("" none)
};

void PrintTo(const StoreCase& c, std::ostream* os) { *os << c.name; }

class StartUpTest : public ::testing::TestWithParam<StoreCase> {};

TEST_P(StartUpTest, SoundValuesAndSessionFlagsReset) {
    const StoreCase& c = GetParam();
    GameDriver::Options options;
    options.store = c.store;
    GameDriver game(options);
    ASSERT_EQ(game.sceneID(), 4);

    EXPECT_EQ(game.attribute("LevelNumber").toFloat(), c.levelNumber);
    for (const char* flag : {"HelpShown", "GamePlay", "Cinematic", "animationScore"})
        EXPECT_FALSE(Script::asBoolean(game.attribute(flag))) << flag;
    ASSERT_TRUE(game.attribute("TempList").isList());
    EXPECT_TRUE(game.attribute("TempList").asList()->empty());
    for (const char* list : {"MedalsPerLevel", "ScorePerLevel"}) {
        ASSERT_TRUE(game.attribute(list).isList()) << list;
        EXPECT_EQ(game.attribute(list).asList()->size(), 37u) << list;
        for (const Value& v : *game.attribute(list).asList()) EXPECT_TRUE(v.isNumber()) << list;
    }
    EXPECT_EQ(game.attribute("phase").toFloat(), 0);
    EXPECT_EQ(std::filesystem::exists(game.store().file("mySave").string() + ".corrupt"), c.setAside);
    EXPECT_EQ(std::filesystem::exists(game.store().file("mySave")), c.store && !c.setAside);
    if (*c.tracedPart) {
        EXPECT_TRUE(game.traced(c.tracedPart)) << c.tracedPart;
    }

    // The title shows one line more than its version text when the store was damaged.
    ASSERT_TRUE(game.waitForScene(TITLE));
    game.runFor(200);
    std::vector<std::string> expected = {"v1.04b"};
    if (c.told) expected.push_back("Your saved progress was damaged; what could be read was kept.");
    EXPECT_EQ(shownTexts(game), expected);
    EXPECT_EQ(game.attribute("LevelNumber").toFloat(), c.levelNumber);
}

INSTANTIATE_TEST_SUITE_P(
    Stores, StartUpTest,
    ::testing::Values(
        StoreCase{"Missing", std::nullopt, 0, false, false, ""},
        StoreCase{"Garbage", std::string("\x01 this is no store {"), 0, true, true, "cannot be read"},
        StoreCase{"SessionFlagsStored",
                  std::string(R"({"LevelNumber": 7, "HelpShown": true, "GamePlay": true, "Cinematic": true,
                                  "animationScore": true, "TempList": [1, 2], "Etat": "victoire"})"),
                  7, false, false, ""},
        StoreCase{"NumberForTheMedals", std::string(R"({"LevelNumber": 12, "MedalsPerLevel": 5})"), 12, false, true,
                  "\"MedalsPerLevel\" holds a Number where the game keeps a List"},
        StoreCase{"UnreadableField", std::string(R"({"LevelNumber": 9, "ScorePerLevel": {"$float": "many"}})"), 9,
                  false, true, "field \"ScorePerLevel\""},
        StoreCase{"ShortListWithAText", std::string(R"({"LevelNumber": 3, "ScorePerLevel": [10, "ten", 30]})"), 3,
                  false, false, "entry 1 of \"ScorePerLevel\" holds a String"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StartUpTest, AShortListKeepsItsEntriesAndIsLengthenedTo37) {
    GameDriver::Options options;
    options.store = R"({"MedalsPerLevel": [3, 2, "x"], "ScorePerLevel": )" + levelList("120") + "}";
    GameDriver game(options);
    const Value medals = game.attribute("MedalsPerLevel");
    EXPECT_EQ(entry(medals, 0), 3);
    EXPECT_EQ(entry(medals, 1), 2);
    EXPECT_EQ(entry(medals, 2), 0);
    EXPECT_EQ(entry(medals, 36), 0);
    EXPECT_EQ(entry(game.attribute("ScorePerLevel"), 0), 120);
}

// One field of the wrong kind costs that field alone: the rest of the
// progress is there, the file stays in place untouched, and the next save
// keeps every field with the game's value in place of the skipped one.
TEST(StartUpTest, AFieldOfTheWrongKindCostsThatFieldAlone) {
    constexpr int FRENCH_FLAG = 437;
    GameDriver::Options options;
    const std::string stored = R"({"LevelNumber": 21, "Langage": 0, "MedalsPerLevel": "gold", "ScorePerLevel": )" +
                               levelList("4500") + R"(, "Friends": [1, 2]})";
    options.store = stored;
    options.startScene = TITLE;
    GameDriver game(options);
    game.runFor(200);
    EXPECT_EQ(game.attribute("LevelNumber").toFloat(), 21);
    EXPECT_EQ(entry(game.attribute("ScorePerLevel"), 0), 4500);
    ASSERT_TRUE(game.attribute("MedalsPerLevel").isList());
    EXPECT_EQ(game.attribute("MedalsPerLevel").asList()->size(), 37u);
    EXPECT_EQ(entry(game.attribute("MedalsPerLevel"), 0), 0);
    EXPECT_TRUE(game.traced("field \"MedalsPerLevel\" holds a String where the game keeps a List"));
    EXPECT_FALSE(std::filesystem::exists(game.store().file("mySave").string() + ".corrupt"));
    EXPECT_EQ(game.storeText(), stored) << "the file is neither moved nor written at start-up";

    // The next save (the language flag saves its choice).
    ASSERT_TRUE(game.click(game.actorOfType(FRENCH_FLAG)));
    const auto saved = nlohmann::json::parse(game.storeText());
    EXPECT_EQ(saved["Langage"], 1);
    EXPECT_EQ(saved["LevelNumber"], 21);
    EXPECT_EQ(saved["ScorePerLevel"][0], 4500);
    EXPECT_EQ(saved["Friends"], nlohmann::json::parse("[1, 2]"));
    ASSERT_TRUE(saved["MedalsPerLevel"].is_array()) << saved["MedalsPerLevel"];
    EXPECT_EQ(saved["MedalsPerLevel"].size(), 37u);
}

TEST(StartUpTest, TheFourMusicLoopsPlayFromTheStart) {
    GameDriver game;
    for (int channel = 9; channel <= 12; ++channel)
        EXPECT_GT(Script::getSoundLengthForChannel(channel), 0) << channel;
}

// Outside a board only the base layer is heard, from the first frame of
// sound: the three upper layers loop in step with it, silent, through the
// start-up logo and onto the title.
TEST(StartUpTest, OnlyTheBaseLayerIsHeardFromTheLogoToTheTitle) {
    constexpr int TITLE = 3;
    GameDriver game;
    auto channel = [](int n) -> SoundChannel& { return *Engine::engine->channels[n]; };
    double loudestLayer = 0;
    ASSERT_TRUE(game.waitUntil(
        [&] {
            for (int n = 10; n <= 12; ++n) loudestLayer = std::max(loudestLayer, channel(n).volume);
            return game.sceneID() == TITLE;
        },
        10000));
    game.runFor(2000);
    for (int n = 10; n <= 12; ++n) loudestLayer = std::max(loudestLayer, channel(n).volume);
    EXPECT_EQ(loudestLayer, 0) << "an upper layer was heard outside a board";
    EXPECT_GT(channel(9).volume, 0) << "the base layer is heard";
    for (int n = 10; n <= 12; ++n) {
        ASSERT_TRUE(channel(n).currentSound) << "layer " << n << " still loops";
        EXPECT_EQ(channel(n).currentSound->position(), channel(9).currentSound->position()) << "layer " << n;
    }
}

}  // namespace
}  // namespace velmora::testing
