// The infection's music layers (channels 10 to 12) belong to the board that
// raised them: whatever way the player leaves a board, the scene that comes
// has them silent within its first second and a half, and they stay silent
// there. The ways out are walked from the board itself, not from a list:
// every control or page the press arbiter has enlisted and every key of the
// configuration's controls, pressed in play (the layers up with a high
// infection), after a victory and after a defeat; each press that asks for a
// change of scene is let through, followed to the scene it leads to, and the
// board is entered again for the next one. Also the way no control takes:
// the engine's own answer to a scene it lacks, the start-up scene.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "behavior/Script.h"
#include "engine/Engine.h"
#include "input/Control.h"
#include "input/Input.h"
#include "models/actor/Actor.h"
#include "models/sound/SoundChannel.h"
#include "scripts/common/GameTools.h"
#include "scripts/common/PressArbiter.h"
#include "scripts/common/SceneChange.h"
#include "support/GameDriver.h"
#include "support/LevelLists.h"

namespace velmora::testing {
namespace music_layers {

constexpr int BOARD = 173;  // level 33: a board of the sighting, no card shown, infection type 4
constexpr int OK_BUTTON = 101;
constexpr int LAYERS[] = {10, 11, 12};

SoundChannel& channel(int n) { return *Engine::engine->channels[std::size_t(n)]; }

enum class State { PLAY, WON, LOST };
const char* name(State s) { return s == State::PLAY ? "in play" : s == State::WON ? "won" : "lost"; }

class MusicLayers : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        GameDriver::Options options;
        options.frameMs = 20;
        game_ = new GameDriver(options);
        game::watchSceneChanges([](const game::SceneChangeAsked&) {
            ++asked_;
            return true;
        });
    }
    static void TearDownTestSuite() {
        game::watchSceneChanges(nullptr);
        delete game_;
        game_ = nullptr;
    }

    GameDriver& game() { return *game_; }

    // The board entered afresh and brought to the state, with the layers up
    // in play (a high infection: all three rise).
    bool reach(State state, const std::string& what) {
        game().setAttribute("LevelNumber", Value(33.0));
        game().setAttribute("MedalsPerLevel", levelList(3.0, 33));
        game().setAttribute("GamePlay", Value(false));
        if (!game().gotoScene(BOARD, 5000)) return false;
        game().runFor(300);
        game().click(game().actorOfType(OK_BUTTON));
        game().runFor(300);
        game::setGame("InfectionRatio", Value(0.9));
        // Each layer glides up (its fade is issued anew every step).
        game().runFor(2500);
        for (int c : LAYERS)
            if (channel(c).volume < 0.3) {
                ADD_FAILURE() << what << ": channel " << c << " did not rise on the board (" << channel(c).volume << ")";
                return false;
            }
        if (state == State::WON) {
            // With a new gold medal: its banner is a way out too.
            Script::engine->behaviors.setAttribute("Level_Number", "_Medal", Value(3.0));
            game::shoutToScene("_customEvent_Victory");
            game().runFor(2900);
        }
        if (state == State::LOST) {
            game::shoutToScene("_customEvent_Looser");
            game().runFor(700);
        }
        return true;
    }

    // The scene the board led to: every layer silent within 1.5 s, and still
    // silent 2 s later.
    void expectSilentLayers(const std::string& what) {
        // The change's fade-out starts, the next scene loads and fades in.
        game().waitUntil([] { return Script::isTransitioning(); }, 1000);
        ASSERT_TRUE(game().waitUntil([] { return !Script::isTransitioning(); }, 6000)) << what;
        for (int wait : {1500, 2000}) {
            game().runFor(wait);
            for (int c : LAYERS) {
                const SoundChannel& ch = channel(c);
                EXPECT_LE(ch.volume, 0.001) << what << ": channel " << c << " plays on in scene " << game().sceneID();
                EXPECT_FALSE(ch.tweenVolume.active && ch.tweenVolume.endValue > 0)
                    << what << ": channel " << c << " rises again in scene " << game().sceneID();
            }
        }
    }

    static GameDriver* game_;
    static int asked_;
};

GameDriver* MusicLayers::game_ = nullptr;
int MusicLayers::asked_ = 0;

TEST_F(MusicLayers, NoLayerOutlivesItsBoardWhateverWayLeavesIt) {
    int ways = 0;
    for (State state : {State::PLAY, State::WON, State::LOST}) {
        // The controls of the state, pressed one by one; a press that leaves
        // the board is followed, and the walk goes on from a fresh board.
        std::set<int> tried;  // actor IDs of the controls already pressed in this state
        for (int guard = 0; guard < 40; ++guard) {
            const std::string start = std::string("board ") + name(state);
            ASSERT_TRUE(reach(state, start)) << start;
            bool left = false;
            while (!left) {
                Actor* next = nullptr;
                const auto enlisted = game::PressArbiter::enlisted();
                for (auto it = enlisted.rbegin(); it != enlisted.rend() && !next; ++it) {
                    Actor* a = it->actor;
                    const bool takes = it->role == game::PressArbiter::Role::CONTROL ||
                                       it->role == game::PressArbiter::Role::PAGE;
                    if (!a || !takes || tried.count(a->getID())) continue;
                    const double x = a->getXCenter(), y = a->getYCenter();
                    if (x < 0 || y < 0 || x > 640 || y > 480) continue;
                    next = a;
                }
                if (!next) break;
                tried.insert(next->getID());
                const int before = asked_;
                const std::string what = start + ", actor type " + std::to_string(next->typeID) + " pressed";
                game().click(next);
                game().runFor(60);
                if (asked_ != before) {
                    ++ways;
                    expectSilentLayers(what);
                    left = true;
                }
            }
            if (!left) break;
        }
        // Every key of the configuration, each from a fresh board.
        for (const auto& [controlName, control] : Input::_controlMap)
            for (int key : control->keys) {
                const std::string what = std::string("board ") + name(state) + ", key of \"" + controlName + "\"";
                ASSERT_TRUE(reach(state, what)) << what;
                const int before = asked_;
                game().key(key);
                game().runFor(60);
                if (asked_ != before) {
                    ++ways;
                    expectSilentLayers(what);
                }
            }
    }
    // Home, retry and Enter in play; the next board, the banner, retry, home
    // and Enter once won; retry, home and Enter once lost.
    EXPECT_GE(ways, 9);

    // The engine's answer to a scene it lacks: the start-up scene, then the title.
    ASSERT_TRUE(reach(State::PLAY, "board in play, the engine's start-up scene"));
    Script::switchScene(9999, nullptr, nullptr);
    expectSilentLayers("the engine's start-up scene");
    ASSERT_TRUE(game().waitForScene(3, 10000));
    expectSilentLayers("the title after the start-up scene");
}

}  // namespace music_layers
}  // namespace velmora::testing
