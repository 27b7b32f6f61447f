// Every scene change the game can ask for, walked from the game's own
// declarations: every scene of the game's scene list, in both languages
// (English with every board won, French as a first game), is entered once
// and left to run its timed changes; every control or page the press arbiter
// has enlisted is pressed through the pointer, newest first (a page's close
// button before what lies under it), and every key of the configuration's
// controls is struck. Each board is played in both languages and ended
// both ways: won (its end button asks for its next scene, a new gold medal's
// banner for the level selection) and lost. Every change asked is caught
// as it is asked and dropped, so the walk stays in the scene it walks and
// loads each scene once for each state it walks. The walk fails on a change
// to a scene the game's data lacks (the engine would answer it with the
// start-up scene), on a scene whose walk asked for no change at all (the
// walk did not reach its way out), and on a board whose won end did not ask
// for the board's own next scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "behavior/Script.h"
#include "engine/Engine.h"
#include "input/Control.h"
#include "input/Input.h"
#include "models/GameModel.h"
#include "models/actor/Actor.h"
#include "models/scene/Scene.h"
#include "models/sound/SoundChannel.h"
#include "scripts/common/GameTools.h"
#include "scripts/common/PressArbiter.h"
#include "scripts/common/SceneChange.h"
#include "support/GameDriver.h"
#include "support/LevelLists.h"

namespace velmora::testing {
namespace scene_change_walk {

namespace fs = std::filesystem;

constexpr int FIRST_BOARD = 140, LAST_BOARD = 176, LEVELS = 37;
constexpr int OK_BUTTON = 101;
// Long enough for every timed change of a scene that is not a board: the
// start-up logo leaves after 6 s, a chapter title card after its few
// seconds, a cinematic without captions at once.
constexpr int TIMED_MS = 7000;
// Every control is seen by then (a scene's controls fade or slide in).
constexpr int SEEN_MS = 1600;
// The walk of a scene that has asked for no change yet presses its controls
// again this often, and gives up after the longest wait of the game (the
// doctor scene's).
constexpr int ROUND_MS = 700;
constexpr int LONGEST_MS = 60000;

struct Asked {
    int from;           // the scene that asked
    std::string state;  // what the walk was doing
    int sceneID;
    bool reload;
};

bool isBoard(int id) { return id >= FIRST_BOARD && id <= LAST_BOARD; }

class SceneChangeWalk : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        GameDriver::Options options;
        options.frameMs = 20;
        game_ = new GameDriver(options);
        asked_ = new std::vector<Asked>();
        game::watchSceneChanges([](const game::SceneChangeAsked& a) {
            asked_->push_back({Engine::engine->sceneID, state_, a.sceneID, a.reload});
            return false;  // dropped: the walk stays where it is
        });
    }
    static void TearDownTestSuite() {
        game::watchSceneChanges(nullptr);
        delete game_;
        delete asked_;
        game_ = nullptr;
        asked_ = nullptr;
    }

    GameDriver& game() { return *game_; }

    // English: every board won with gold, the closing quote seen. French: a
    // first game, nothing won.
    void progress(int language) {
        const bool all = language == 0;
        game().setAttribute("Langage", Value(double(language)));
        game().setAttribute("LevelNumber", Value(all ? double(LEVELS) : 0.0));
        game().setAttribute("MedalsPerLevel", levelList(all ? 3.0 : 0.0, LEVELS));
        game().setAttribute("ScorePerLevel", levelList(all ? 100.0 : 0.0, LEVELS));
        game().setAttribute("DisplayedLastAchievment", Value(all));
        game().setAttribute("MaxHelpV", Value(all ? 4.0 : -1.0));
        game().setAttribute("MaxHelpR", Value(all ? 6.0 : -1.0));
        game().setAttribute("GamePlay", Value(false));
    }

    bool enter(int id, int language, const std::string& state) {
        state_ = state;
        progress(language);
        return game().gotoScene(id, 5000);
    }

    // Every enlisted control on the screen, newest first, pressed once each
    // through the pointer; the list is read again after each press, so the
    // controls a press brings (a page's arrows and close button) are pressed
    // too, before the ones under them.
    void pressEveryControl(const std::string& state) {
        state_ = state;
        std::set<int> pressed;  // actor IDs: a recycled actor comes back as a new control
        for (int presses = 0; presses < 80; ++presses) {
            Actor* next = nullptr;
            const auto enlisted = game::PressArbiter::enlisted();
            for (auto it = enlisted.rbegin(); it != enlisted.rend() && !next; ++it) {
                Actor* a = it->actor;
                // A control, or a page (a dialog that any release confirms takes the press itself).
                const bool takes = it->role == game::PressArbiter::Role::CONTROL || it->role == game::PressArbiter::Role::PAGE;
                if (!a || !takes || pressed.count(a->getID())) continue;
                const double x = a->getXCenter(), y = a->getYCenter();
                if (x < 0 || y < 0 || x > 640 || y > 480) continue;  // off the screen: no pointer reaches it
                next = a;
            }
            if (!next) return;
            pressed.insert(next->getID());
            game().click(next);
            game().runFor(60);
        }
        ADD_FAILURE() << state << ": more than 80 controls";
    }

    void strikeEveryKey(const std::string& state) {
        state_ = state;
        for (const auto& [name, control] : Input::_controlMap)
            for (int key : control->keys) {
                game().key(key);
                game().runFor(30);
            }
    }

    static GameDriver* game_;
    static std::vector<Asked>* asked_;
    static std::string state_;
};

GameDriver* SceneChangeWalk::game_ = nullptr;
std::vector<Asked>* SceneChangeWalk::asked_ = nullptr;
std::string SceneChangeWalk::state_;

// The game's code changes scene only through its one helper, which the walk
// watches: a direct call to the engine would escape both the walk and the
// helper's refusal of a scene the game lacks.
TEST_F(SceneChangeWalk, TheGameChangesSceneOnlyThroughItsOneHelper) {
    const fs::path scripts = fs::path(VELMORA_SOURCE_TREE) / "src" / "scripts";
    const std::regex direct(R"((Script::|->|\.)(switchScene|reloadCurrentScene|loadScene|enterScene)\s*\()");
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(scripts)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        ++files;
        if (entry.path().filename().string().rfind("SceneChange.", 0) == 0) continue;
        std::ifstream in(entry.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n)
            if (std::regex_search(line, direct))
                ADD_FAILURE() << entry.path().filename().string() << ":" << n << " changes scene directly: " << line;
    }
    EXPECT_GT(files, 100);
}

TEST_F(SceneChangeWalk, EveryChangeTheGameAsksForLeadsToASceneOfItsData) {
    const auto& scenes = GameModel::get().scenes;
    ASSERT_GT(scenes.size(), 40u);
    std::map<int, int> nextOfBoard;  // the board's own next scene, as its data names it
    game().clear();
    for (int language : {0, 1}) {
        const std::string lang = language ? "French" : "English";
        for (const auto& [id, scene] : scenes) {
            const std::string where = "scene " + std::to_string(id) + ", " + lang;
            if (!isBoard(id)) {
                ASSERT_TRUE(enter(id, language, where + ", its timed changes")) << where;
                const std::size_t before = asked_->size();
                game().runFor(SEEN_MS);
                pressEveryControl(where + ", its controls");
                strikeEveryKey(where + ", its keys");
                // Its timed changes; and while it has asked for none, its
                // controls again (a cinematic's OK, caption after caption).
                int ms = SEEN_MS;
                for (int round = 2; ms < TIMED_MS || (asked_->size() == before && ms < LONGEST_MS); ++round) {
                    state_ = where + ", its timed changes";
                    game().runFor(ROUND_MS);
                    ms += ROUND_MS;
                    if (asked_->size() == before) pressEveryControl(where + ", its controls, round " + std::to_string(round));
                }
                continue;
            }
            // Won: played from the intro (and its help page, which comes
            // first on some boards), its controls in play, then the victory.
            ASSERT_TRUE(enter(id, language, where + ", its intro")) << where;
            game().runFor(300);
            game().click(game().actorOfType(OK_BUTTON));
            game().runFor(SEEN_MS);
            pressEveryControl(where + ", in play");
            strikeEveryKey(where + ", in play");
            Script::engine->behaviors.setAttribute("Level_Number", "_Medal", Value(3.0));
            const Value next = Script::engine->behaviors.getAttribute("Level_Number", "_NEXTscene");
            nextOfBoard[id] = next.objectAs<Scene>() ? next.objectAs<Scene>()->ID : -1;
            state_ = where + ", won";
            game::shoutToScene("_customEvent_Victory");
            // A new gold medal's banner comes 2.5 s after the victory.
            const bool banner = game::flag(game::sayToScene("Level_Number", "_customBlock_GetUnlockedGoldMedal"));
            game().runFor(banner ? 2900 : 700);
            pressEveryControl(where + ", won");
            // Lost, from a fresh start of the board.
            ASSERT_TRUE(enter(id, language, where + ", lost")) << where;
            game().runFor(300);
            game().click(game().actorOfType(OK_BUTTON));
            game().runFor(300);
            game::shoutToScene("_customEvent_Looser");
            game().runFor(700);
            pressEveryControl(where + ", lost");
        }
    }

    std::map<int, std::set<int>> targets;  // scene -> the scenes it asked for (its own ID for a reload)
    std::set<std::string> faults;
    for (const Asked& a : *asked_) {
        targets[a.from].insert(a.sceneID);
        if (!game::sceneExists(a.sceneID))
            faults.insert(a.state + ": " + (a.reload ? "a reload" : "a change") + " to scene " +
                          std::to_string(a.sceneID) + ", which the game's data lacks");
    }
    for (const auto& [id, scene] : scenes)
        if (!targets.count(id)) faults.insert("scene " + std::to_string(id) + ": the walk asked for no change from it");
    for (const auto& [board, next] : nextOfBoard)
        if (!targets[board].count(next))
            faults.insert("board scene " + std::to_string(board) + ": won, it never asked for its next scene " +
                          std::to_string(next));
    EXPECT_EQ(nextOfBoard.size(), std::size_t(LAST_BOARD - FIRST_BOARD + 1));
    for (const std::string& f : faults) ADD_FAILURE() << f;
    EXPECT_FALSE(game().traced("is loaded instead")) << "the engine went to the initial scene";
    std::printf("[   WALK   ] %zu changes asked from %zu scenes\n", asked_->size(), targets.size());
}

// A change to a scene the game's data lacks, asked through the game's one
// way to change scene, in play on a board whose music layers are up, or
// while the board still fades in (a change kept for the fade-in's end): it is
// refused with a trace naming the scene, and the player stays on the board,
// its music playing on. Before, the engine answered it with the start-up
// scene: the logo splash, then the title, mid-game.
TEST(SceneChangeRefusal, AChangeToASceneTheGameLacksLeavesThePlayerOnTheBoard) {
    constexpr int BOARD = 173;
    GameDriver::Options options;
    options.frameMs = 20;
    options.startScene = BOARD;
    options.attributes = {{"LevelNumber", Value(33.0)}, {"MedalsPerLevel", levelList(3.0, 33)}};
    GameDriver game(options);
    game.runFor(300);
    game.click(game.actorOfType(OK_BUTTON));
    game.runFor(300);
    game::setGame("InfectionRatio", Value(0.9));
    game.runFor(2500);
    const double layer = Engine::engine->channels[10]->volume;
    ASSERT_GT(layer, 0.3);
    for (int missing : {9999, -1, 100000000}) {
        SCOPED_TRACE("scene " + std::to_string(missing));
        game.clear();
        game::switchSceneWithFades(missing, 0.8, 0.8);
        game.runFor(2500);
        EXPECT_EQ(game.sceneID(), BOARD);
        EXPECT_TRUE(game.traced("Scene change to scene " + std::to_string(missing) + " refused"));
        EXPECT_FALSE(game.traced("is loaded instead"));
        EXPECT_FALSE(Script::isTransitioning());
        EXPECT_GT(Engine::engine->channels[10]->volume, 0.3) << "the board's music goes on";
    }
    // Asked while the board fades in: not kept, the board stays once it is in.
    game.clear();
    Script::switchScene(BOARD, nullptr, Script::createFadeIn(1.5, Value(0)));
    ASSERT_TRUE(game.waitUntil([] { return Script::isTransitioning() && !Engine::engine->leave; }, 1000));
    game::switchSceneWithFades(9999, 1, 1);
    game.runFor(4000);
    EXPECT_EQ(game.sceneID(), BOARD);
    EXPECT_FALSE(game.traced("is loaded instead"));
    EXPECT_TRUE(game.traced("Scene change to scene 9999 refused"));
}

}  // namespace scene_change_walk
}  // namespace velmora::testing
