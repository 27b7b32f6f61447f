// A board's level progress: the medal the visual score earns, what a won
// board writes into the game attributes and the store, repaired progress
// lists, and the developer's skip to the next board.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/Config.h"
#include "graphics/fonts/Label.h"
#include "scripts/board/BoardPlayer.h"
#include "scripts/board/LevelProgress.h"
#include "scripts/common/GameSave.h"
#include "scripts/gauge/GaugeBoard.h"
#include "support/LevelLists.h"

namespace velmora::testing {
namespace {

// Plays boards through a game driver and checks what a win leaves in two places: the game
// attributes in memory and the JSON text of the store. Most tests put a score in as both the real
// score and the argument of the medal block, then shout the victory. The lists in memory can be
// read right after that shout, but the store only once the game has run on for about 1100 ms. The
// helpers keep the two apart, one reading the attributes and the other parsing the store.
constexpr int BOARD_1 = 141;
constexpr int KEY_RIGHT = 39;

// Empty text becomes a null JSON value, since parsing it would throw. Callers test is_object() to
// tell "nothing saved yet" from a real save.
nlohmann::json store(const GameDriver& game) {
    const std::string text = game.storeText();
    return text.empty() ? nlohmann::json() : nlohmann::json::parse(text);
}

// Reads the attribute in memory, not the store. A missing list or an index past its end gives -1,
// so an absent entry cannot pass for a board that counts as 0.
double listAt(const std::string& name, std::size_t i) {
    Value list = Script::getGameAttribute(name);
    if (!list.isList() || !list.asList() || i >= list.asList()->size()) return -1;
    return game::num((*list.asList())[i]);
}

// Goes through the running engine, so a GameDriver must exist first. Callers set it before the
// medal block and the victory.
void setRealScore(double score) { Script::engine->behaviors.setAttribute("Board_LevelManager", "_ScoreReal", Value(score)); }

// The board's hub announces a won board: the end-of-level sequence writes the progress.
void declareVictory() { game::shoutToScene("_customEvent_Victory"); }

TEST(LevelProgressTest, TheVisualScoreEarnsOneMedalStepAtEachTarget) {
    struct Row {
        double score, medal;
        std::size_t stars;
    };
    GameDriver game(board());
    Actor* gauge = placeGauge(game);
    ASSERT_NE(gauge, nullptr);
    // Each target is tried one point below and exactly on it, so a target counts as reached when
    // the score equals it. The rows share one game and gauge and have to stay in rising order:
    // each starts from the stars the row before left. The last row shows that 5 points past gold
    // add no fourth star.
    for (Row row : {Row{BRONZE_0 - 1, 0, 0}, Row{BRONZE_0, 1, 1}, Row{SILVER_0 - 1, 1, 1}, Row{SILVER_0, 2, 2},
                    Row{GOLD_0 - 1, 2, 2}, Row{GOLD_0, 3, 3}, Row{GOLD_0 + 5, 3, 3}}) {
        SCOPED_TRACE("score " + std::to_string(row.score));
        level("_customBlock_CheckMedalFromScore", {Value(row.score)});
        EXPECT_EQ(game::num(Script::engine->behaviors.getAttribute("Level_Number", "_Medal")), row.medal);
        Value stars = game::getValue(gauge, "Syringe_Code", "_Stars");
        EXPECT_EQ(stars.asList()->size(), row.stars);
    }
    // Nothing was won: nothing is written or saved.
    game.runFor(1500);
    // The 1500 ms run outlasts the 1100 ms after which other tests find the store written, so an
    // empty store means no save rather than one still pending.
    EXPECT_EQ(listAt("MedalsPerLevel", 0), 0);
    EXPECT_TRUE(game.storeText().empty());
}

TEST(LevelProgressTest, PassingTwoTargetsGivesTheHigherMedalAndAllStars) {
    GameDriver game(board());
    Actor* gauge = placeGauge(game);
    ASSERT_NE(gauge, nullptr);
    level("_customBlock_CheckMedalFromScore", {Value(GOLD_0)});
    EXPECT_EQ(game::num(Script::engine->behaviors.getAttribute("Level_Number", "_Medal")), 3);
    // Going from no medal to gold in one call announces only the top star, once; the two lower
    // stars are filled without a shout of their own.
    EXPECT_EQ(game.shoutCount("_customEvent_StarMi"), 1);
    EXPECT_EQ(game.shoutCount("_customEvent_StarDo") + game.shoutCount("_customEvent_StarRe"), 0);
    EXPECT_EQ(game::getValue(gauge, "Syringe_Code", "_Stars").asList()->size(), 3u);
}

TEST(LevelProgressTest, AWonBoardSavesMedalBestAndNextAndLeadsThere) {
    GameDriver::Options options = board();
    options.seed = 3;
    GameDriver game(options);
    Memory memory;
    ASSERT_TRUE(watchTheShow(game, memory));
    // The guard ends the loop after 40 rounds if the board stops resolving, so the test fails at
    // the wait below instead of hanging. Each round pairs the first card with the one the memory
    // of the show says matches it, so no turn is a miss.
    for (int guard = 0; guard < 40 && !ended(game); ++guard) {
        std::vector<Actor*> cards = cardsOnBoard();
        if (cards.empty()) break;
        Actor* second = nullptr;
        for (Actor* c : cards)
            if (c != cards.front() && memory.of(c) == memory.of(cards.front())) second = c;
        ASSERT_NE(second, nullptr);
        turn(game, cards.front(), &memory);
        turn(game, second, &memory);
    }
    // The loop can also leave because no card is left while the board has not yet ended, hence
    // this wait.
    ASSERT_TRUE(game.waitUntil([&] { return ended(game); }, 3000));
    ASSERT_EQ(game.shoutCount("_customEvent_Victory"), 1);
    EXPECT_EQ(game::gameText("Etat"), "victoire");
    // The last tokens land after the victory; the medal they bring is saved too.
    game.runFor(4000);
    nlohmann::json saved = store(game);
    ASSERT_TRUE(saved.is_object()) << "nothing was saved";
    EXPECT_EQ(saved["MedalsPerLevel"][0], 3);
    EXPECT_EQ(saved["ScorePerLevel"][0], 10);
    EXPECT_EQ(saved["LevelNumber"], 1);
    // The whole list is saved, one entry for each of the levels 0 to 36, not just the board that
    // was won.
    EXPECT_EQ(saved["MedalsPerLevel"].size(), 37u);

    game::shoutToScene("_customEvent_NextScene");
    EXPECT_TRUE(game.waitForScene(BOARD_1, 5000));
    EXPECT_EQ(game::num(game.attribute("LevelNumber")), 1);
    EXPECT_FALSE(game.traced("Error"));
}

TEST(LevelProgressTest, AMedalAfterTheBoardsFirstSaveReachesTheStore) {
    // Both passes save bronze first and then reach gold; they differ only in what brings the
    // second save out, its own delayed write or the change of scene.
    for (bool leaveAtOnce : {false, true}) {
        SCOPED_TRACE(leaveAtOnce ? "left at once" : "saved by its own write");
        GameDriver game(board());
        ASSERT_NE(placeGauge(game), nullptr);
        setRealScore(BRONZE_0);
        level("_customBlock_CheckMedalFromScore", {Value(BRONZE_0)});
        declareVictory();
        game.runFor(1100);
        ASSERT_TRUE(store(game).is_object());
        EXPECT_EQ(store(game)["MedalsPerLevel"][0], 1);

        // 1.5 s after the victory a last token brings gold.
        game.runFor(400);
        setRealScore(GOLD_0);
        level("_customBlock_CheckMedalFromScore", {Value(GOLD_0)});
        // No second victory is shouted: once the board is won, the medal check alone updates the
        // list in memory.
        EXPECT_EQ(listAt("MedalsPerLevel", 0), 3);
        if (leaveAtOnce) {
            game::shoutToScene("_customEvent_NextScene");
            // A single step is far too short for the delayed write, so the gold found in the store
            // must have been saved by leaving.
            game.step();
        } else {
            game.runFor(1100);
        }
        EXPECT_EQ(store(game)["MedalsPerLevel"][0], 3);
        EXPECT_EQ(store(game)["ScorePerLevel"][0], GOLD_0);
    }
}

TEST(LevelProgressTest, AVictoryWhoseSaveFailsTellsThePlayerAndStillLeadsOn) {
    GameDriver game(board());
    game.runFor(200);
    // The store's folder cannot be made: a file stands in its place.
    std::filesystem::remove_all(game.store().folder());
    // An existing file blocks the making of a folder of the same name whatever the user's rights.
    // The temporary stream closes at the end of this statement, so the file is in place before the
    // victory tries to save.
    std::ofstream(game.store().folder()) << "in the way";
    setRealScore(BRONZE_0);
    level("_customBlock_CheckMedalFromScore", {Value(BRONZE_0)});
    declareVictory();
    game.runFor(1100);
    EXPECT_TRUE(game.traced("Could not save the progress"));
    // Among the texts of the won board's end, the notice.
    int notices = 0;
    for (Actor* t : game.actorsOfType(game::TEXT_ACTOR_TYPE))
        if (t->label && t->label->get_text() == "Your progress could not be saved.") ++notices;
    EXPECT_EQ(notices, 1) << "the failure is shown";
    EXPECT_EQ(listAt("MedalsPerLevel", 0), 1) << "the progress stays in the game";
    game::shoutToScene("_customEvent_NextScene");
    EXPECT_TRUE(game.waitForScene(BOARD_1, 5000));
}

TEST(LevelProgressTest, TheWriteBackKeepsBestsAndUnlocksOnlyAFirstWin) {
    struct Row {
        const char* what;
        int scene;
        double levelNumber, oldMedal, oldScore;
        double score;  // visual and real
        double medal, best, newLevelNumber;
        bool newHighScore, unlockedGold;
    };
    // In the third row a bronze score meets medal 3 and best 12, and both stay. "LevelNumber"
    // rises only when the board won is the newest one: 0 becomes 1, but 5 stays 5 on a replay of
    // level 0. A first win is no new high score, even 100 against 0. The gold flag is set by the
    // first gold on level 1, but neither by gold on level 0 nor by a repeated gold.
    const Row rows[] = {
        {"first win of level 0", BOARD_0, 0, 0, 0, GOLD_0, 3, GOLD_0, 1, false, false},
        {"replay of level 0, better", BOARD_0, 5, 1, 6, GOLD_0, 3, GOLD_0, 5, true, false},
        {"replay of level 0, worse", BOARD_0, 5, 3, 12, BRONZE_0, 3, 12, 5, false, false},
        {"first win of level 1 with gold", BOARD_1, 1, 0, 0, 100, 3, 100, 2, false, true},
        {"replay of level 1, gold again", BOARD_1, 4, 3, 50, 100, 3, 100, 4, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        GameDriver::Options options = board(row.scene);
        // Board scenes are numbered in a row, so the distance from the first one is the board's
        // index in both lists.
        const int boardIndex = row.scene - BOARD_0;
        options.attributes = {{"LevelNumber", Value(row.levelNumber)},
                              {"MedalsPerLevel", levelList([&](int i) { return i == boardIndex ? row.oldMedal : 0; })},
                              {"ScorePerLevel", levelList([&](int i) { return i == boardIndex ? row.oldScore : 0; })}};
        GameDriver game(options);
        game.runFor(200);
        setRealScore(row.score);
        level("_customBlock_CheckMedalFromScore", {Value(row.score)});
        declareVictory();
        // No frame runs between the shout and these checks: the write into the attributes has to
        // happen within the shout itself.
        EXPECT_EQ(listAt("MedalsPerLevel", std::size_t(boardIndex)), row.medal);
        EXPECT_EQ(listAt("ScorePerLevel", std::size_t(boardIndex)), row.best);
        EXPECT_EQ(game::num(game.attribute("LevelNumber")), row.newLevelNumber);
        EXPECT_EQ(game::flag(level("_customBlock_GetNewHighScore")), row.newHighScore);
        EXPECT_EQ(game::flag(level("_customBlock_GetUnlockedGoldMedal")), row.unlockedGold);
    }
}

// A failed ASSERT leaves only this helper, and the calling test goes on. The size and type checks
// come first because the loop dereferences the list.
void expectWholeList(const GameDriver& game, const char* name) {
    SCOPED_TRACE(name);
    Value list = game.attribute(name);
    ASSERT_TRUE(list.isList());
    ASSERT_EQ(list.asList()->size(), 37u);
    for (const Value& v : *list.asList()) EXPECT_TRUE(v.isNumber());
    EXPECT_TRUE(game.traced(name)) << "the repair names the attribute";
}

// Built out of line: g++ 12 in Release warns falsely about the optional text
// when the literal is assigned in place.
std::string shortListsStore() {
    // One list is merely too short; the other is short and also holds a string and a boolean where
    // numbers belong.
    return R"({"LevelNumber": 0, "MedalsPerLevel": [3], "ScorePerLevel": [4, "x", true]})";
}

TEST(LevelProgressTest, ShortProgressListsAreRepairedAndSavedWhole) {
    GameDriver::Options options;
    options.store = shortListsStore();
    GameDriver game(options);
    // The lists must come in through the store here, so the load precedes the move to the board,
    // where the repair is expected to be done.
    Script::loadGame(game::SAVE_STORE);
    game.step();
    ASSERT_TRUE(game.gotoScene(BOARD_0));
    expectWholeList(game, "MedalsPerLevel");
    expectWholeList(game, "ScorePerLevel");
    EXPECT_EQ(listAt("MedalsPerLevel", 0), 3) << "the good entries are kept";
    EXPECT_EQ(listAt("ScorePerLevel", 0), 4);
    EXPECT_EQ(listAt("ScorePerLevel", 1), 0);
    EXPECT_TRUE(game.traced("ScorePerLevel[1] is not a number"));

    game.runFor(200);
    setRealScore(SILVER_0);
    level("_customBlock_CheckMedalFromScore", {Value(SILVER_0)});
    declareVictory();
    game.runFor(1100);
    nlohmann::json saved = store(game);
    ASSERT_EQ(saved["MedalsPerLevel"].size(), 37u);
    ASSERT_EQ(saved["ScorePerLevel"].size(), 37u);
    // Silver alone would earn 2, so the 3 shows that the loaded medal survived both the repair and
    // the win.
    EXPECT_EQ(saved["MedalsPerLevel"][0], 3) << "a medal never decreases";
    EXPECT_EQ(saved["ScorePerLevel"][0], SILVER_0);
    // The boolean true was replaced by 0, not converted to 1.
    EXPECT_EQ(saved["ScorePerLevel"][2], 0);
}

TEST(LevelProgressTest, MissingOrMistypedProgressListsStartEmpty) {
    GameDriver::Options options = board();
    // A string and an empty value: neither is a list, so there are no entries to keep. The win
    // that follows shows that the rebuilt lists can be written to.
    options.attributes = {{"MedalsPerLevel", Value("broken")}, {"ScorePerLevel", Value()}};
    GameDriver game(options);
    expectWholeList(game, "MedalsPerLevel");
    expectWholeList(game, "ScorePerLevel");
    game.runFor(200);
    setRealScore(GOLD_0);
    level("_customBlock_CheckMedalFromScore", {Value(GOLD_0)});
    declareVictory();
    EXPECT_EQ(listAt("MedalsPerLevel", 0), 3);
    EXPECT_EQ(listAt("ScorePerLevel", 0), GOLD_0);
}

TEST(LevelProgressTest, TheRightArrowSkipsOutsideAReleaseAndNeverSaves) {
    // The mode is a global shared with other tests, so it is remembered here and put back at the
    // end. The checks between are EXPECTs, because a failing ASSERT would return before the
    // restore.
    const bool release = Config::releaseMode;
    {
        GameDriver game(board());
        game.runFor(200);
        Config::releaseMode = true;
        game.key(KEY_RIGHT);
        game.runFor(2500);
        EXPECT_EQ(game.sceneID(), BOARD_0) << "a released game has no skip";
    }
    {
        GameDriver game(board());
        game.runFor(200);
        Config::releaseMode = false;
        game.key(KEY_RIGHT);
        EXPECT_TRUE(game.waitForScene(BOARD_1, 5000));
        EXPECT_TRUE(game.storeText().empty()) << "the skip saved";
    }
    Config::releaseMode = release;
}

}  // namespace
}  // namespace velmora::testing

namespace velmora::testing {
namespace {

// A game with more boards than this one: a won board past the lists' end
// grows them (the boards between count as 0), unlocks the next board and
// saves. A level number no list can hold (not a number, below 0, past any
// game's boards) writes no entry and says so, but the win still saves.
TEST(LevelProgressTest, AWonBoardPastTheListsEndStillWritesUnlocksAndSaves) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A list of 37 ends at index 36, so level 36 fits as it is, 37 grows the list to 38 entries,
    // and 40 to 41 with 37 to 39 filled with 0. 1e12 gets no entry, yet "LevelNumber" still moves
    // on to 1e12 + 1, which a double holds exactly. For -1, nan and infinity it stays as it was.
    struct Row {
        double levelNumero;
        bool written;           // the medal and the score are in the lists at that index
        double newLevelNumber;  // "LevelNumber" after the win (nan: as before)
    } rows[] = {
        {36, true, 37}, {37, true, 38}, {40, true, 41}, {999, true, 1000},
        {-1, false, nan}, {nan, false, nan}, {1e12, false, 1e12 + 1},
        {std::numeric_limits<double>::infinity(), false, nan},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("level " + std::to_string(row.levelNumero));
        GameDriver game(board(BOARD_1));
        game.runFor(200);
        const double levelBefore = game::num(game.attribute("LevelNumber"));
        // The scene is an ordinary board; only its level number is replaced, after the board has
        // started and before the win reads it.
        Script::engine->behaviors.setAttribute("Level_Number", "_LevelNumero", Value(row.levelNumero));
        setRealScore(100);
        level("_customBlock_CheckMedalFromScore", {Value(100)});
        declareVictory();
        game.runFor(1100);
        // NaN equals nothing, itself included, so the "as before" mark has to be found with isnan.
        const double expectedLevel = std::isnan(row.newLevelNumber) ? levelBefore : row.newLevelNumber;
        EXPECT_EQ(game::num(game.attribute("LevelNumber")), expectedLevel);
        nlohmann::json saved = store(game);
        if (!saved.is_object()) {
            ADD_FAILURE() << "the win is saved";
            // Goes on to the next row, where an ASSERT would end the whole test.
            continue;
        }
        EXPECT_EQ(saved["LevelNumber"], expectedLevel);
        if (row.written) {
            // Converted only for rows with a valid index: casting nan, infinity or -1 to an
            // unsigned type is undefined.
            const auto i = static_cast<std::size_t>(row.levelNumero);
            EXPECT_EQ(listAt("MedalsPerLevel", i), 3);
            EXPECT_EQ(listAt("ScorePerLevel", i), 100);
            // The size is asserted before indexing because operator[] on a non-const JSON array
            // grows it when the index is past its end.
            ASSERT_EQ(saved["MedalsPerLevel"].size(), std::max<std::size_t>(37, i + 1));
            ASSERT_EQ(saved["ScorePerLevel"].size(), std::max<std::size_t>(37, i + 1));
            EXPECT_EQ(saved["MedalsPerLevel"][i], 3);
            EXPECT_EQ(saved["ScorePerLevel"][i], 100);
            // Only levels 40 and 999 leave index 37 as a filler; for level 37 it is the won board
            // itself, and for 36 it does not exist.
            if (i > 37) {
                EXPECT_EQ(saved["MedalsPerLevel"][37], 0) << "a board between counts as 0";
            }
        } else {
            EXPECT_TRUE(game.traced("has no place in the per-level lists"));
            EXPECT_EQ(saved["MedalsPerLevel"].size(), 37u);
        }
        EXPECT_FALSE(game.traced("Error"));
    }
}

}  // namespace
}  // namespace velmora::testing
