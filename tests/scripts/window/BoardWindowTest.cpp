// Board 0 played in the game's real window under Xvfb: mouse buttons sent by
// the X server to the window confirm the intro, find every pair and press
// the end-of-level button, which leads to board 1 with the progress saved.
// GoogleTest first: X11 defines macros (None, Bool) that clash with it.
#include <gtest/gtest.h>

#include "behavior/SceneScript.h"
#include "behavior/Script.h"
#include "engine/Engine.h"
#include "platform/Timer.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"
#include "scripts/GameClasses.h"
#include "scripts/board/BoardPlayer.h"
#include "scripts/common/GameTools.h"
#include "support/GameRun.h"
#include "support/SaveStoreFolder.h"
#include "support/TraceRecorder.h"

#include <nlohmann/json.hpp>

#include <X11/Xlib.h>

#include "support/XWindowSearch.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace {

using namespace velmora;
using velmora::testing::Memory;

class BoardWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
        ::setenv("VELMORA_RANDOM_SEED", "7", 1);
        game::registerGameClasses();
        game.emplace(TOVAKI_RUN_DIR, "sdl", 10);
        ASSERT_TRUE(Engine::engine) << "the game did not start";
        dpy = XOpenDisplay(nullptr);
        ASSERT_NE(dpy, nullptr);
        auto w = velmora::testing::findWindow(dpy, "TovakiPlenthorn");
        ASSERT_TRUE(w) << "no game window on the X server";
        window = *w;
        XMapRaised(dpy, window);
        XSync(dpy, False);
        XSetInputFocus(dpy, window, RevertToParent, CurrentTime);
        XSync(dpy, False);
    }
    void TearDown() override {
        if (dpy) XCloseDisplay(dpy);
        if (Engine::engine) Engine::engine->shoutLog = nullptr;
        game.reset();
        ::unsetenv("VELMORA_RANDOM_SEED");
    }

    void button(int x, int y, bool down) {
        XWarpPointer(dpy, 0, window, 0, 0, 0, 0, x, y);
        XEvent ev{};
        ev.xbutton.type = down ? ButtonPress : ButtonRelease;
        ev.xbutton.display = dpy;
        ev.xbutton.window = window;
        ev.xbutton.root = DefaultRootWindow(dpy);
        ev.xbutton.time = CurrentTime;
        ev.xbutton.x = x;
        ev.xbutton.y = y;
        ev.xbutton.button = Button1;
        ev.xbutton.same_screen = True;
        XSendEvent(dpy, window, True, down ? ButtonPressMask : ButtonReleaseMask, &ev);
        XFlush(dpy);
    }
    // Runs frames until `done` holds (the X server delivers asynchronously).
    bool frames(const std::function<bool()>& done, int most = 1500) {
        for (int i = 0; i < most; ++i) {
            game->frame(20);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // A click at the actor's centre (the window shows the scene at its own size).
    void click(Actor* actor, const std::function<bool()>& done) {
        int x = int(actor->getXCenter()), y = int(actor->getYCenter());
        int presses = pressed_, releases = released_;
        // The pointer first comes over the actor, as a hand moves before it clicks.
        XWarpPointer(dpy, 0, window, 0, 0, 0, 0, x, y);
        XFlush(dpy);
        frames([&] { return Script::getMouseX() == x && Script::getMouseY() == y; }, 300);
        frames([] { return false; }, 2);
        button(x, y, true);
        frames([&] { return pressed_ > presses; }, 300);
        button(x, y, false);
        frames([&] { return released_ > releases; }, 300);
        frames(done);
    }

    // Counts the presses and releases the running scene sees (its listeners end with it).
    void watchTheButton() {
        watcher.emplace();
        watcher->addMousePressedListener([&](ListenerList<>&) { ++pressed_; });
        watcher->addMouseReleasedListener([&](ListenerList<>&) { ++released_; });
    }

    int count(const std::string& m) const { return int(std::count(shouts.begin(), shouts.end(), m)); }
    bool boardEnded() const { return count("_customEvent_Victory") + count("_customEvent_Looser") > 0; }

    // Board 0 played to its victory by clicks on the window, as a player does.
    void winBoard0() {
        Engine::engine->shoutLog = &shouts;
        Script::switchScene(140);
        ASSERT_TRUE(frames([] { return Script::getCurrentScene() == 140 && !Script::isTransitioning(); }));
        watchTheButton();
        frames([] { return false; }, 20);

        // The window shows the scene at its own size: a pointer warped there is there in the scene.
        XWarpPointer(dpy, 0, window, 0, 0, 0, 0, 300, 200);
        XFlush(dpy);
        ASSERT_TRUE(frames([] { return Script::getMouseX() == 300 && Script::getMouseY() == 200; }, 300))
            << "the pointer is at " << Script::getMouseX() << ", " << Script::getMouseY();

        // The OK button confirms the intro.
        Actor* ok = game::lastLiveActorOfType(101);
        ASSERT_NE(ok, nullptr);
        Memory memory;
        click(ok, [] { return true; });
        // A first game: board 0's help page opens after the OK; its close button starts the memorisation.
        ASSERT_TRUE(frames([] { return game::gameFlag("HelpShown"); }, 300)) << "the help page did not open";
        ASSERT_TRUE(frames([] { return game::lastLiveActorOfType(547) != nullptr; }, 300));
        frames([] { return false; }, 90);  // the page slides in
        click(game::lastLiveActorOfType(547), [] { return !game::gameFlag("HelpShown"); });
        ASSERT_FALSE(game::gameFlag("HelpShown")) << "the close button did not close the help page";
        ASSERT_TRUE(frames([&] {
            memory.look();
            return game::flag(game::sayToScene("Board_LevelManager", "_customBlock_CanPlayLevelManager")) &&
                   game::flag(game::sayToScene("Board_CardsShow", "_customBlock_CanPlay_Show"));
        })) << "the memorisation did not start or did not end";
        ASSERT_EQ(memory.size(), 8u);

        for (int guard = 0; guard < 10 && !velmora::testing::cardsOnBoard().empty(); ++guard) {
            std::vector<Actor*> cards = velmora::testing::cardsOnBoard();
            Actor* first = cards.front();
            Actor* second = nullptr;
            for (Actor* c : cards)
                if (c != first && memory.of(c) == memory.of(first)) second = c;
            ASSERT_NE(second, nullptr);
            for (Actor* card : {first, second}) {
                // Until the card shows its face, or the board ends (the last pair found leaves no card
                // to show, and the end sequence runs on at once).
                click(card, [&] {
                    memory.look();
                    return boardEnded() || (velmora::testing::cardsOpen() && game::liveActor(card) &&
                                            velmora::testing::cardStatus(card) != 3);
                });
            }
        }
        ASSERT_TRUE(frames([&] { return boardEnded(); }));
        EXPECT_EQ(count("_customEvent_Victory"), 1);
        EXPECT_EQ(game::num(game::sayToScene("Board_LevelManager", "_customBlock_GetScore")), 10);
    }

    velmora::testing::SaveStoreFolder store;
    velmora::testing::TraceRecorder trace;
    std::optional<velmora::testing::GameRun> game;
    Display* dpy = nullptr;
    ::Window window = 0;
    int pressed_ = 0, released_ = 0;
    std::optional<SceneScript> watcher;
    // Messages shouted to the scene; kept as long as the game runs.
    std::vector<std::string> shouts;
};

TEST_F(BoardWindowTest, ClicksWinBoard0AndTheEndButtonLeadsToBoard1Saved) {
    ASSERT_NO_FATAL_FAILURE(winBoard0());
    // The end-of-level button turns green; a click on it leads to board 1 with the progress saved.
    Actor* end = game::lastLiveActorOfType(163);
    ASSERT_NE(end, nullptr) << "the intro character placed no end-of-level button";
    ASSERT_TRUE(frames([&] { return end->getAnimation() == "vert"; }, 300));
    frames([] { return false; }, 100);  // the stars fly to the victory screen
    click(end, [] { return Script::getCurrentScene() == 141 && !Script::isTransitioning(); });
    ASSERT_EQ(Script::getCurrentScene(), 141) << "the end-of-level button did not lead to board 1";
    const std::string saved = velmora::testing::SaveStoreFolder::read(store.file("mySave"));
    auto json = nlohmann::json::parse(saved, nullptr, false);
    ASSERT_TRUE(json.is_object()) << saved;
    EXPECT_EQ(json["MedalsPerLevel"][0], 3);
    EXPECT_EQ(json["ScorePerLevel"][0], 10);
    EXPECT_EQ(json["LevelNumber"], 1);
}

// The player presses retry at once after the victory, before any timed task
// of the board could run, then quits: the game started again finds the win.
TEST_F(BoardWindowTest, AVictoryLeftByRetryAtOnceIsKeptForTheNextStart) {
    ASSERT_NO_FATAL_FAILURE(winBoard0());
    Actor* retry = game::lastLiveActorOfType(161);
    ASSERT_NE(retry, nullptr);
    const std::int64_t won = platform::Timer::getTimer();
    click(retry, [] { return Script::isTransitioning(); });
    ASSERT_TRUE(frames([] { return Script::getCurrentScene() == 140 && !Script::isTransitioning(); }))
        << "the retry button did not start the board again";
    ASSERT_LT(platform::Timer::getTimer() - won, 1000) << "the board was not left at once";

    // The game ends and starts again from its store.
    Engine::engine->shoutLog = nullptr;
    watcher.reset();
    game.reset();
    velmora::testing::SaveStoreFolder::restart();
    game.emplace(TOVAKI_RUN_DIR, "sdl", 10);
    ASSERT_TRUE(Engine::engine) << "the game did not start again";
    EXPECT_EQ(game::gameNum("LevelNumber"), 1);
    const velmora::ListPtr medals = game::gameList("MedalsPerLevel");
    const velmora::ListPtr scores = game::gameList("ScorePerLevel");
    ASSERT_TRUE(medals && scores && !medals->empty() && !scores->empty());
    EXPECT_EQ(game::num((*medals)[0]), 3);
    EXPECT_EQ(game::num((*scores)[0]), 10);
}

// On the title, the pointer rests on the quotes button; then the X server
// brings a move onto the French flag and a click there, all read by one
// frame: the flag is pressed, not the button the pointer left.
TEST_F(BoardWindowTest, AMoveAndAPressInOneFrameActOnTheButtonTheyReach) {
    Script::switchScene(3);
    ASSERT_TRUE(frames([] { return Script::getCurrentScene() == 3 && !Script::isTransitioning(); }));
    frames([] { return false; }, 20);
    Actor* quotes = game::lastLiveActorOfType(114);
    Actor* french = game::lastLiveActorOfType(437);
    ASSERT_TRUE(quotes && french);
    const int qx = int(quotes->getXCenter()), qy = int(quotes->getYCenter());
    XWarpPointer(dpy, 0, window, 0, 0, 0, 0, qx, qy);
    XFlush(dpy);
    ASSERT_TRUE(frames([&] { return Script::getMouseX() == qx && Script::getMouseY() == qy; }, 300));
    frames([] { return false; }, 20);

    // Which frame reads the move and the press.
    int frame = 0, movedIn = -1, pressedIn = -1;
    const int fx = int(french->getXCenter()), fy = int(french->getYCenter());
    auto* stage = Engine::stage;
    ASSERT_NE(stage, nullptr);
    const auto moveId = stage->addEventListener(platform::display::MouseEvent::MOUSE_MOVE, [&](platform::display::Event& e) {
        if (static_cast<platform::display::MouseEvent&>(e).stageX == fx) movedIn = frame;
    });
    const auto downId = stage->addEventListener(platform::display::MouseEvent::MOUSE_DOWN,
                                                [&](platform::display::Event&) { pressedIn = frame; });
    XWarpPointer(dpy, 0, window, 0, 0, 0, 0, fx, fy);
    button(fx, fy, true);
    button(fx, fy, false);
    XSync(dpy, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // all of it waits for the next frame
    for (frame = 1; frame < 100 && pressedIn < 0; ++frame) {
        game->frame(20);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    stage->removeEventListener(moveId);
    stage->removeEventListener(downId);
    ASSERT_GT(pressedIn, 0) << "the press did not reach the game";
    ASSERT_EQ(movedIn, pressedIn) << "the move and the press came in different frames";
    frames([] { return false; }, 50);
    EXPECT_EQ(game::gameNum("Langage"), 1) << "the French flag was not pressed";
    EXPECT_EQ(Script::getCurrentScene(), 3) << "the press went to the quotes button";
}

}  // namespace
