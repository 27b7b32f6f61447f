// The game's save helper: TempList never reaches the store, a failure is shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

#include "behavior/Script.h"
#include "graphics/fonts/Label.h"
#include "models/actor/Actor.h"
#include "models/resource/Font.h"
#include "scripts/common/GameSave.h"
#include "scripts/common/GameTools.h"
#include "support/GameDriver.h"

namespace velmora::testing {
namespace {

// Saves through game::saveProgress on a running board and checks both outcomes. Each test first
// puts an actor type into TempList, then saves, steps the game once and expects the callback to
// have answered. The good save is judged by the store's JSON text, the failing one by the trace
// and the notice actor on screen.
constexpr int BOARD = 140;

GameDriver::Options onBoard() {
    GameDriver::Options options;
    options.startScene = BOARD;
    return options;
}

// TempList as the help page lists leave it: holding actor types.
void fillTempList() { game::setGame("TempList", Value::list({Script::getActorType(game::TEXT_ACTOR_TYPE)})); }

TEST(GameSaveTest, ASaveEmptiesTempListSoThatItsActorTypesNeverReachTheStore) {
    GameDriver game(onBoard());
    fillTempList();
    // Stays empty until the callback runs, so a save that never answers is told apart from one
    // that answers false.
    std::optional<bool> answer;
    game::saveProgress([&](bool ok) { answer = ok; });
    game.step();
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(*answer);
    const nlohmann::json store = nlohmann::json::parse(game.storeText());
    ASSERT_TRUE(store.contains("TempList"));
    EXPECT_EQ(store["TempList"], nlohmann::json::array());
    EXPECT_TRUE(game.actorsOfType(game::TEXT_ACTOR_TYPE).empty()) << "no notice after a good save";
}

TEST(GameSaveTest, AFailingSaveShowsANoticeInThePlayersLanguageForFourSeconds) {
    struct Row {
        double langage;
        const char* notice;
    };
    // The ~x00ea and ~x00e9 codes are compared as plain characters: the label's text must still
    // hold them unconverted.
    for (Row row : {Row{0, "Your progress could not be saved."},
                    Row{1, "Votre progression n'a pas pu ~x00eatre enregistr~x00e9e."}}) {
        SCOPED_TRACE("Langage " + std::to_string(row.langage));
        GameDriver game(onBoard());
        game.setAttribute("Langage", Value(row.langage));
        // The store's folder cannot be made: a file stands in its place (root may write anywhere else).
        std::filesystem::remove_all(game.store().folder());
        // The temporary stream closes at the end of this statement, so the file exists before the
        // save. The folder has to be removed first, since a file cannot be opened over a
        // directory.
        std::ofstream(game.store().folder()) << "in the way";
        fillTempList();

        std::optional<bool> answer;
        game::saveProgress([&](bool ok) { answer = ok; });
        game.step();
        ASSERT_TRUE(answer.has_value());
        EXPECT_FALSE(*answer) << "the failure reaches the caller";
        // The list is emptied even when nothing could be written.
        EXPECT_TRUE(game::gameList("TempList")->empty());
        EXPECT_TRUE(game.traced("Could not save the progress"));

        std::vector<Actor*> notices = game.actorsOfType(game::TEXT_ACTOR_TYPE);
        ASSERT_EQ(notices.size(), 1u);
        Actor* notice = notices[0];
        ASSERT_TRUE(notice->label);
        EXPECT_EQ(notice->label->get_text(), row.notice);
        ASSERT_NE(notice->label->get_velmoraFont(), nullptr);
        EXPECT_EQ(notice->label->get_velmoraFont()->ID, 439);
        game::ActorHandle handle(notice);
        // The two runs bracket the four seconds: still there after 3900 ms, gone after 4100.
        game.runFor(3900);
        EXPECT_TRUE(handle);
        game.runFor(200);
        EXPECT_FALSE(handle) << "the notice goes after four seconds";
        EXPECT_FALSE(notice->label) << "with its label";
    }
}

}  // namespace
}  // namespace velmora::testing
