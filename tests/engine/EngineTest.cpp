// The engine object: start of play, listener dispatch, messages to the
// scene's behaviours, game attributes, sound notifications, scene changes.
#include "engine/Engine.h"

#include <box2d/b2_math.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "behavior/Script.h"
#include "engine/Config.h"
#include "io/Data.h"
#include "models/GameModel.h"
#include "engine/Universal.h"
#include "graphics/transitions/Transition.h"
#include "models/scene/Layer.h"
#include "models/scene/Scene.h"
#include "models/sound/Sound.h"
#include "models/sound/SoundChannel.h"
#include "platform/HeadlessWindowBackend.h"
#include "platform/Window.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "support/EngineHarness.h"
#include "../behavior/BehaviorTestClasses.h"

namespace velmora {
namespace {

using testing::EngineHarness;

// Ten pixels make one physical unit, so (30, 40) becomes (3, 4) and 25 becomes 2.5. The vector
// versions write into their argument and return a reference to it, so a caller that still needs
// the old values has to copy them first. The number versions return a new value.
TEST(EngineTest, VectorUnitConversionsChangeTheGivenVector) {
    b2Vec2 v(30, 40);
    b2Vec2& back = Engine::vToPhysicalUnits(v);
    EXPECT_EQ(&back, &v);
    EXPECT_FLOAT_EQ(v.x, 3);
    EXPECT_FLOAT_EQ(v.y, 4);
    EXPECT_EQ(&Engine::vToPixelUnits(v), &v);
    EXPECT_FLOAT_EQ(v.x, 30);
    EXPECT_FLOAT_EQ(v.y, 40);
    EXPECT_EQ(Engine::toPhysicalUnits(25), 2.5);
    EXPECT_EQ(Engine::toPixelUnits(2.5), 25);
}

TEST(EngineTest, BeginBuildsTheDisplayTreeAndChannels) {
    EngineHarness h;
    Engine& e = h.engine();
    // The order of the children is the drawing order, with later ones above earlier ones. The HUD
    // must therefore come after the scene's master layer, and transitions after the HUD.
    std::vector<platform::display::DisplayObject*> expected{e.colorLayer.get(),      e.master.get(),
                                                            e.hudLayer.get(),        e.transitionLayer.get(),
                                                            e.debugLayer.get(),      e.shaderLayer.get()};
    ASSERT_EQ(h.root->numChildren(), 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(h.root->getChildAt(i).get(), expected[static_cast<std::size_t>(i)]);
    EXPECT_EQ(e.hudLayer->name(), "__hud__");
    // The HUD layer belongs to no scene file. It carries -1 as its ID and order, and scroll
    // factors of 0 keep it in place while the camera moves.
    EXPECT_EQ(e.hudLayer->ID, -1);
    EXPECT_EQ(e.hudLayer->layerName, "__hud__");
    EXPECT_EQ(e.hudLayer->order, -1);
    EXPECT_EQ(e.hudLayer->scrollFactorX, 0);
    EXPECT_EQ(e.hudLayer->scrollFactorY, 0);
    EXPECT_FALSE(e.hudLayer->tiles);
    EXPECT_FALSE(h.root->mouseChildren());
    EXPECT_FALSE(h.root->mouseEnabled());

    ASSERT_EQ(e.channels.size(), 32u);
    // A channel's number equals its index, so the number that a channel reports can be used
    // directly to look it up in the vector.
    for (int n = 0; n < 32; ++n) EXPECT_EQ(e.channels[static_cast<std::size_t>(n)]->channelNum, n);
    // The sound classes reach the channels through the current engine.
    EXPECT_EQ(Engine::current(), &e);

    EXPECT_TRUE(Engine::started);
    EXPECT_EQ(Engine::screenWidth, 640);
    EXPECT_EQ(Engine::screenHeightHalf, 240);
    EXPECT_EQ(e.shakeIntensity, 0.01);
    // With the harness's default options, beginning also sets up the first scene, so there is no
    // need to run a frame before using it.
    EXPECT_TRUE(e.sceneInitialized);
    EXPECT_EQ(Script::engine, &e);
    EXPECT_TRUE(h.trace.contains("WARNING: Unexpectedly running without a GL context."));
}

TEST(EngineTest, TheLogicalScreenIsTheRootViewsFit) {
    EngineHarness::Options o;
    o.start = false;
    EngineHarness h(o);  // stage 640 x 480
    // The logical size is set before start(), since the engine reads it while it begins.
    Universal::logicalWidth = 853.7;  // a scale mode widened the screen
    Universal::logicalHeight = 481;
    h.start();
    // Fractions are cut off, not rounded: 853.7 becomes 853. The halves are whole numbers as well,
    // so 853 / 2 gives 426 and 481 / 2 gives 240.
    EXPECT_EQ(Engine::screenWidth, 853);
    EXPECT_EQ(Engine::screenHeight, 481);
    EXPECT_EQ(Engine::screenWidthHalf, 426);
    EXPECT_EQ(Engine::screenHeightHalf, 240);
}

TEST(EngineTest, RootMaskStaysLast) {
    EngineHarness::Options o;
    o.start = false;
    EngineHarness h(o);
    auto mask = std::make_shared<platform::display::Shape>();
    // The mask is already a child of the root when the engine is built. The engine has to insert
    // its six layers below it, which leaves the mask at index 6 of 7 children. Layers that were
    // simply appended would end up above the mask.
    h.root->addChild(mask);
    Engine::engine = std::make_unique<Engine>(*h.root, mask);
    EXPECT_EQ(h.root->numChildren(), 7);
    EXPECT_EQ(h.root->getChildAt(6), mask);
}

TEST(EngineTest, ConfigurationFlags) {
    struct Case {
        int physicsMode;
        bool debugDraw;
        bool drawBefore;
        bool noPhysics;
        bool drawAfter;
    } cases[] = {
        {0, false, false, false, false}, {1, false, false, true, false}, {2, false, false, false, false},
        {0, true, false, false, true},   {0, false, true, false, true},  // false keeps the earlier value
    };
    // Each case gets a fresh harness that has not started, because the engine turns these settings
    // into its flags while it begins. Mode 1 alone switches physics off; 0 and 2 leave it on. A
    // true debugDraw turns drawing on, whereas false leaves DEBUG_DRAW as it was, which the last
    // case shows with drawBefore set.
    for (const Case& c : cases) {
        EngineHarness::Options o;
        o.start = false;
        EngineHarness h(o);
        Config::physicsMode = c.physicsMode;
        Config::debugDraw = c.debugDraw;
        Engine::DEBUG_DRAW = c.drawBefore;
        h.start();
        EXPECT_EQ(Engine::NO_PHYSICS, c.noPhysics) << c.physicsMode;
        EXPECT_EQ(Engine::DEBUG_DRAW, c.drawAfter);
    }
}

TEST(EngineTest, GameAttributesShareTheModelsValues) {
    EngineHarness::Options o;
    o.start = false;
    EngineHarness h(o);
    // A list value is shared and not copied, so the element pushed through the engine's attribute
    // also shows up in this variable: one element at first, two after the push.
    Value levels = Value::list({Value(1)});
    GameModel::get().gameAttributes = {{"Levels", levels}, {"Lang", Value("en")}};
    Engine& e = h.start();
    e.getGameAttribute("Levels").asList()->push_back(Value(2));
    EXPECT_EQ(levels.asList()->size(), 2u);  // the same list
    EXPECT_EQ(e.getGameAttribute("Lang"), Value("en"));
    // Asking for an attribute that does not exist gives a null value and raises nothing.
    EXPECT_TRUE(e.getGameAttribute("Never").isNull());
    e.setGameAttribute("Lang", Value("fr"));
    EXPECT_EQ(e.getGameAttribute("Lang"), Value("fr"));
}

// ---- dispatch ----

TEST(EngineTest, DispatchRulesAndTracePositions) {
    using List = ListenerList<bool>;
    // In each case act runs inside listener A, while the dispatch is going through the list. The
    // string calls holds the expected order of the listeners, and traced the texts of the errors
    // that the dispatch should have caught.
    struct Case {
        const char* name;
        std::function<void(List&, std::vector<List::Handle>&, std::string&)> act;  // inside A
        std::string calls;
        std::vector<std::string> traced;
    } cases[] = {
        {"plain", nullptr, "ABC", {}},
        {"A removes itself: B runs once", [](List& l, auto&, auto&) { l.remove(l.current()); }, "ABC", {}},
        {"A removes B", [](List& l, auto& h, auto&) { l.remove(h[1]); }, "AC", {}},
        {"A appends D: D runs in the same pass",
         [](List& l, auto&, std::string& calls) { l.add([&calls](bool, List&) { calls += 'D'; }); }, "ABCD", {}},
        {"A raises a text error", [](List&, auto&, auto&) { throw TextError("oops"); }, "ABC", {"oops"}},
        {"A removes itself then raises: B is not skipped",
         [](List& l, auto&, auto&) {
             // Both ways out of A meet here. The list has already shrunk when the error is caught,
             // so a dispatch that moved on by one after an error would step over B.
             l.remove(l.current());
             throw TextError("gone");
         },
         "ABC",
         {"gone"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineHarness h;
        List& list = h.engine().whenFocusChangedListeners;
        std::string calls;
        // A captures the handles by reference. They are complete by the time the dispatch runs,
        // which is why A can reach B as h[1] although B is added after it.
        std::vector<List::Handle> handles;
        bool once = false;
        handles.push_back(list.add([&](bool lost, List& l) {
            EXPECT_TRUE(lost);
            calls += 'A';
            if (c.act && !once) {
                once = true;
                c.act(l, handles, calls);
            }
        }));
        handles.push_back(list.add([&](bool, List&) { calls += 'B'; }));
        handles.push_back(list.add([&](bool, List&) { calls += 'C'; }));
        // Starting the engine traces lines of its own, so they are cleared to let the count below
        // cover the dispatch alone.
        h.trace.clear();
        Engine::invokeListeners(list, true);
        EXPECT_EQ(calls, c.calls);
        ASSERT_EQ(h.trace.lines.size(), c.traced.size());
        for (std::size_t i = 0; i < c.traced.size(); ++i) {
            EXPECT_EQ(h.trace.lines[i].text, c.traced[i]);
            // The position belongs to the dispatching code and not to the listener that raised the
            // error.
            EXPECT_EQ(h.trace.lines[i].pos.method, "invokeListeners2");
            EXPECT_EQ(h.trace.lines[i].pos.file, "velmora/Engine");
        }
    }
}

TEST(EngineTest, OtherErrorsLeaveTheFrame) {
    EngineHarness h;
    int after = 0;
    // A TextError is caught and traced for each listener, but any other exception is let through.
    // It ends the pass before the second listener and comes out of the frame to its caller.
    h.engine().whenUpdatedListeners.add([](double, ListenerList<double>&) { throw std::runtime_error("fatal"); });
    h.engine().whenUpdatedListeners.add([&](double, ListenerList<double>&) { ++after; });
    EXPECT_THROW(h.frame(11), std::runtime_error);
    EXPECT_EQ(after, 0);
}

TEST(EngineTest, FocusNotificationsRunTheirListenersOncePerChange) {
    EngineHarness h;
    std::vector<bool> seen;
    h.engine().whenFocusChangedListeners.add([&](bool lost, ListenerList<bool>&) { seen.push_back(lost); });
    platform::display::Event deactivate(platform::display::Event::DEACTIVATE);
    platform::display::Event activate(platform::display::Event::ACTIVATE);
    h.stage->dispatchEvent(deactivate);
    // The engine has already lost the focus, so the repeated event changes nothing. Three events
    // therefore give two calls, true for lost and false for regained.
    h.stage->dispatchEvent(deactivate);
    h.stage->dispatchEvent(activate);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_TRUE(Engine::inFocus);
}

TEST(EngineTest, TheWindowsNotificationsReachTheEngineUntilReset) {
    EngineHarness::Options o;
    o.start = false;
    EngineHarness h(o);
    platform::Window window(platform::WindowAttributes{}, std::make_unique<platform::HeadlessWindowBackend>());
    // The engine subscribes to the window while it begins, so the pointer must be set before
    // start().
    Universal::window = &window;
    Engine& e = h.start();
    EXPECT_EQ(window.onRestore.size(), 1u);
    EXPECT_EQ(window.onMaximize.size(), 1u);
    int fullScreenRuns = 0;
    e.fullscreenListeners.add([&](ListenerList<>&) { ++fullScreenRuns; });
    window.notifyFullscreen(true);  // the user put the window in full screen
    EXPECT_TRUE(e.isFullScreen);
    EXPECT_EQ(fullScreenRuns, 1);
    window.notifyFullscreen(true);  // already so: nothing more
    EXPECT_EQ(fullScreenRuns, 1);
    window.notifyRestore();
    window.notifyMaximize();
    EXPECT_TRUE(e.isFullScreen);

    // This destroys the engine, so the reference e must not be used from here on. The empty lists
    // show that no callback into it is left, and the last notification confirms that the window
    // can still send one.
    Engine::resetStatics();  // a game reload lets go of the window
    EXPECT_EQ(window.onRestore.size(), 0u);
    EXPECT_EQ(window.onMaximize.size(), 0u);
    EXPECT_EQ(window.onFullscreen.size(), 0u);
    window.notifyFullscreen(true);
    // The window is a local declared after the harness and is destroyed before it, so the static
    // pointer is cleared while the window still exists.
    Universal::window = nullptr;
}

// ---- sounds ----

TEST(EngineTest, SoundFinishedRunsSoundAndChannelListeners) {
    EngineHarness h;
    Engine& e = h.engine();
    Sound clip(9, "ding", false, false, 0, 1, 0, 0);
    Sound other(10, "dong", false, false, 0, 1, 0, 0);
    SceneScript s;
    std::string log;
    // Two listeners wait for different clips and one for a channel number. Since channel 3 plays
    // the first clip, the entry "other" must not appear in the log at any point.
    s.addSoundListener(&clip, [&](ListenerList<>&) { log += "clip "; });
    s.addSoundListener(&other, [&](ListenerList<>&) { log += "other "; });
    s.addSoundListener(3, [&](ListenerList<>& l) {
        log += "channel ";
        l.remove(l.current());  // once only
    });
    e.channels[3]->currentClip = &clip;
    e.channels[3]->stopped();  // the clip ended by itself
    // The clip's own listener runs before the channel's.
    EXPECT_EQ(log, "clip channel ");
    EXPECT_EQ(e.channels[3]->currentSound, nullptr);
    // The channel's listener removed itself during the first pass, but the clip's is still there.
    // The second stop therefore adds one "clip" to the log and no "channel".
    e.channels[3]->stopped();
    EXPECT_EQ(log, "clip channel clip ");
    // The channels are numbered 0 to 31, so 40 has to be turned away before it is used as an
    // index.
    e.soundFinished(40);  // not a channel: refused, traced
    EXPECT_TRUE(h.trace.contains("soundFinished refused: no channel 40"));
}

// ---- the scene's behaviours ----

class SceneBehaviorsTest : public ::testing::Test {
protected:
    // The script classes are registered and the definitions stored before the start, because the
    // first scene creates its behaviours from them while the engine begins. The ids 1, 2 and 3 in
    // the options have to match the keys used in the definitions.
    void SetUp() override {
        testing::registerTestClasses();
        EngineHarness::Options o;
        o.start = false;
        o.sceneBehaviorIDs = {1, 2, 3};  // on every scene
        h = std::make_unique<EngineHarness>(o);
        auto def = [](int id, const std::string& name, const std::string& cls) {
            return std::make_shared<Behavior>(nullptr, nullptr, id, name, cls, true, true, AttributeMap{}, "scene",
                                              false);
        };
        // The class names decide who answers: the first replies 5, the second gives no answer and
        // the third returns the argument it was sent. The tests below tell the behaviours apart by
        // these replies.
        definitions = {{1, def(1, "First", "tests.AnswersFive")},
                       {2, def(2, "Second", "tests.Silent")},
                       {3, def(3, "Third", "tests.AnswersArg")}};
        for (auto& [id, definition] : definitions) Data::get().behaviors.set(id, definition);
        h->start();
    }
    std::unique_ptr<EngineHarness> h;
    std::map<int, std::shared_ptr<Behavior>> definitions;
};

TEST_F(SceneBehaviorsTest, MessagesReachTheScenesBehaviours) {
    Engine& e = h->engine();
    EXPECT_EQ(e.sceneID, 0);
    // A shout goes to all the scene's behaviours, and the last answer that is not null wins. Here
    // 5, null and "third" come back in that order, so the result is "third".
    EXPECT_EQ(e.shout("ask", {Value("third")}), Value("third"));  // first and third answer: the third's
    EXPECT_EQ(e.say("First", "ask"), Value(5));
    EXPECT_TRUE(e.say("Second", "ask").isNull());
    // A name that no behaviour has gives null, just like a behaviour that does not answer, so the
    // caller cannot tell the two apart.
    EXPECT_TRUE(e.say("Nobody", "ask").isNull());
    auto* silent = dynamic_cast<testing::Responder*>(e.behaviors.get("Second")->script.get());
    ASSERT_NE(silent, nullptr);
    EXPECT_EQ(silent->inits, 1);
    // The silent behaviour heard the message twice, once through the shout and once by its own
    // name. What was said to the others did not reach it.
    EXPECT_EQ(silent->forwarded, (std::vector<std::string>{"ask", "ask"}));
}

TEST_F(SceneBehaviorsTest, SwitchingScenesReloadsBehavioursAndDropsListeners) {
    Engine& e = h->engine();
    e.whenUpdatedListeners.add([](double, ListenerList<double>&) {});
    // The task is due after 1000 ms, far later than the single 16 ms frame below, so it can be
    // gone only because the change of scene dropped it.
    e.tasks.runLater(1000, [](TimedTask&) {});
    Behavior* before = e.behaviors.get("First");
    e.switchScene(4);
    EXPECT_TRUE(h->trace.contains("Switching to scene 4"));
    // The request is just noted here. The old scene with its behaviours stays in use until the
    // next frame, so code that asks for a switch can still finish its work in the old scene.
    EXPECT_EQ(e.sceneID, 0);  // the change happens at the next frame
    EXPECT_EQ(e.behaviors.get("First"), before);
    h->frame(16);
    EXPECT_EQ(e.sceneID, 4);
    ASSERT_NE(e.scene, nullptr);
    EXPECT_EQ(e.scene->ID, 4);
    EXPECT_TRUE(e.whenUpdatedListeners.empty());
    EXPECT_EQ(e.tasks.size(), 0u);
    ASSERT_NE(e.behaviors.get("First"), nullptr);
    EXPECT_NE(e.behaviors.get("First"), before);
    // The new object is initialised and answers as the old one did, so the definition has been
    // used a second time.
    EXPECT_EQ(e.say("First", "ask"), Value(5));
    EXPECT_EQ(e.leave, nullptr);
    ASSERT_NE(e.enter, nullptr);  // a bare enter transition that never completes
    // An enter transition that is set but not active does not count as running, so the next
    // switchScene is accepted.
    EXPECT_FALSE(e.isTransitioning());
}

TEST_F(SceneBehaviorsTest, ASceneThatCannotLoadStopsTheLoop) {
    Engine& e = h->engine();
    // The fallback has to be missing too. Otherwise the engine would enter the initial scene and
    // not stop.
    Config::initSceneID = 77;  // scenes 55 and 77 are not in the game
    std::string fatal;
    Engine::FatalHandler keep = Engine::fatalError;
    // The handler is static and this replacement captures a local string, so the earlier one is
    // put back before the test ends.
    Engine::fatalError = [&fatal](const std::string& text) { fatal = text; };
    int steps = 0;
    e.whenUpdatedListeners.add([&](double, ListenerList<double>&) { ++steps; });
    e.switchScene(55);
    h->frame(50);
    EXPECT_TRUE(h->trace.contains("Could not load scene: 55"));
    h->frame(50);
    // The first frame already fails before any update, and the second finds no frame listener on
    // the stage. The counter therefore stays at 0 although 100 ms have passed.
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(h->stage->listenerCount(platform::display::Event::ENTER_FRAME), 0u);
    EXPECT_EQ(fatal, "Could not load scene: 55 (neither it nor the initial scene 77 exists)");
    Engine::fatalError = keep;
}

TEST_F(SceneBehaviorsTest, RequestsDuringATransitionAreIgnored) {
    Engine& e = h->engine();
    auto leave = std::make_shared<Transition>(1);
    leave->active = true;  // as an effect's start makes it
    // An active effect alone is not a transition. It starts to count once switchScene has handed
    // it to the engine as the leave effect.
    EXPECT_FALSE(e.isTransitioningOut());
    e.switchScene(2, leave);
    EXPECT_TRUE(e.isTransitioning());
    EXPECT_TRUE(e.isTransitioningOut());
    e.switchScene(3);
    // The refused request must not replace the target of the running one, so scene 2 is still the
    // one to enter.
    EXPECT_EQ(e.sceneToEnter, 2);
    EXPECT_TRUE(h->trace.contains("switchScene refused: a transition is running"));
    h->frame(50);
    EXPECT_EQ(e.sceneID, 0);  // the leave effect has not completed
    leave->stop();
    // Complete, but still set and active until the next frame takes it.
    EXPECT_TRUE(e.isTransitioningOut());
    h->frame(10);
    EXPECT_EQ(e.sceneID, 2);
    EXPECT_FALSE(e.isTransitioningOut());
    // Entering: a transition, but not out.
    auto enter = std::make_shared<Transition>(1);
    enter->active = true;
    // The effect is set on the engine directly, without a switch. This isolates the state where an
    // enter effect runs and no leave effect is set.
    e.enter = enter;
    EXPECT_TRUE(e.isTransitioning());
    EXPECT_FALSE(e.isTransitioningOut());
    e.enter = nullptr;
}

// ---- reset ----

TEST(EngineTest, ResetStaticsUnsubscribesAndKeepsFocus) {
    EngineHarness h;
    platform::display::Event deactivate(platform::display::Event::DEACTIVATE);
    h.stage->dispatchEvent(deactivate);
    EXPECT_FALSE(Engine::inFocus);
    // The values are moved away from their defaults so that the checks can tell which ones the
    // reset restores. The camera position and the pause go back, while the focus and the camera
    // limit stay as they were set.
    Engine::cameraX = 5;
    Engine::paused = true;
    Engine::limitCameraToScene = false;
    Engine::resetStatics();
    EXPECT_EQ(Engine::engine, nullptr);
    EXPECT_EQ(Script::engine, nullptr);
    EXPECT_EQ(h.stage->listenerCount(platform::display::Event::ENTER_FRAME), 0u);
    EXPECT_EQ(h.stage->listenerCount(platform::display::Event::RESIZE), 0u);
    EXPECT_EQ(Engine::cameraX, 0);
    EXPECT_FALSE(Engine::paused);
    EXPECT_FALSE(Engine::started);
    EXPECT_FALSE(Engine::inFocus);             // kept
    EXPECT_FALSE(Engine::limitCameraToScene);  // kept
    EXPECT_EQ(Engine::current(), nullptr);
    // The reset leaves these two alone, so they are restored by hand, or later tests in the same
    // process would start with them false.
    Engine::inFocus = true;
    Engine::limitCameraToScene = true;
}

}  // namespace
}  // namespace velmora
