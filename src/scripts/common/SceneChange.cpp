/*
 * Turns each request to switch or reload a scene into at most one engine transition. Both public
 * entry points build a Request and pass it to ask(), which lets the watcher veto it, checks that
 * the scene exists, then makes it at once, drops it, or parks it in a periodic task until the
 * running transition ends. The watcher and the kept request are shared by the whole process and
 * cleared by resetSceneChanges().
 */
#include "scripts/common/SceneChange.h"

#include <memory>
#include <string>

#include "behavior/Script.h"
#include "engine/Engine.h"
#include "models/GameModel.h"
#include "platform/Trace.h"
#include "utils/TimedTask.h"

namespace game {

namespace {

struct Request {
    bool reload = false;
    int sceneID = 0;
    double fadeOut = 0;
    double fadeIn = 0;
};

std::string describe(const Request& r) {
    return r.reload ? std::string("the running scene again") : "scene " + std::to_string(r.sceneID);
}

void make(const Request& r) {
    auto out = velmora::Script::createFadeOut(r.fadeOut, velmora::Value(0));
    auto in = velmora::Script::createFadeIn(r.fadeIn, velmora::Value(0));
    if (r.reload)
        velmora::Script::reloadCurrentScene(std::move(out), std::move(in));
    else
        velmora::Script::switchScene(r.sceneID, std::move(out), std::move(in));
}

// The change kept until the scene's fade-in ends. Its task belongs to the
// scene (no actor), so it goes with the scene if the scene goes first; this
// reference then reads as expired.
std::weak_ptr<velmora::TimedTask> kept;
Request keptRequest;

SceneChangeWatcher watcher;

void ask(const Request& r) {
    velmora::Engine* engine = velmora::Script::engine;
    if (!engine) {
        platform::trace("Scene change to " + describe(r) + " refused: no scene is running");
        return;
    }
    if (watcher && !watcher({r.reload ? engine->sceneID : r.sceneID, r.reload})) return;
    // A reload carries a placeholder sceneID of 0, so it skips this test; otherwise it would fail
    // in a game without a scene 0.
    if (!r.reload && !sceneExists(r.sceneID)) {
        platform::trace("Scene change to " + describe(r) + " refused: the game has no such scene (the engine " +
                        "would go to the start-up scene); the scene stays");
        return;
    }
    if (!engine->isTransitioning()) {
        make(r);
        return;
    }
    // Past this test the running transition can only be a fade-in, the one case in which a change
    // is kept.
    if (engine->isTransitioningOut()) {
        platform::trace("Scene change to " + describe(r) + " not made: the scene is already being left");
        return;
    }
    // An expired reference or a task already marked done does not block a new request.
    if (auto task = kept.lock(); task && !task->done) {
        // The first change asked is the one made, as the engine does.
        platform::trace("Scene change to " + describe(r) + " not made: a change to " + describe(keptRequest) +
                        " waits for the fade-in to end");
        return;
    }
    keptRequest = r;
    // Polls once per step. The request is captured by value, and the task ends itself before
    // make() so that the change is made once.
    kept = velmora::Script::runPeriodically(velmora::Script::getStepSize(), [r](velmora::TimedTask& task) {
        if (velmora::Script::isTransitioning()) return;
        task.repeats = false;
        task.done = true;
        make(r);
    });
}

}  // namespace

bool sceneExists(int sceneID) {
    const velmora::GameModel* model = velmora::GameModel::instance.get();
    return sceneID >= 0 && model && model->scenes.count(sceneID) > 0;
}

void watchSceneChanges(SceneChangeWatcher w) { watcher = std::move(w); }

void resetSceneChanges() {
    watcher = nullptr;
    kept.reset();
    keptRequest = Request();
}

void switchSceneWithFades(int sceneID, double fadeOut, double fadeIn) { ask({false, sceneID, fadeOut, fadeIn}); }

void reloadSceneWithFades(double fadeOut, double fadeIn) { ask({true, 0, fadeOut, fadeIn}); }

}  // namespace game
