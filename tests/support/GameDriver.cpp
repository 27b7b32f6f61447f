/*
 * Drives the built game through its window and reads back what it did. The constructor starts a
 * GameRun, hooks up the trace and shout records, and may move on to a scene; after that input is
 * handed to the window and takes effect as frames run. Scene points become screen points by
 * subtracting the camera, then window pixels through a mapping measured on first use. Waiting is
 * counted in game time by frames, not by the wall clock.
 */
#include "support/GameDriver.h"

#include <algorithm>
#include <cmath>

#include "behavior/Script.h"
#include "engine/Engine.h"
#include "engine/GameRuntime.h"
#include "engine/ApplicationMain.h"
#include "graphics/transitions/ScreenFade.h"
#include "models/actor/Actor.h"
#include "platform/Application.h"
#include "platform/Timer.h"
#include "platform/display/Shape.h"
#include "platform/net/SharedObject.h"
#include "platform/Trace.h"
#include "scripts/GameClasses.h"
#include "scripts/common/GameTools.h"
#include "support/GameRun.h"

#ifndef VELMORA_BUILD_TREE
#error "VELMORA_BUILD_TREE names the build tree that holds the built assets"
#endif

namespace velmora::testing {

namespace {

// Looked up on each call; throws instead of returning null, so callers can use the result
// directly.
platform::Window& window() {
    platform::Window* w = ApplicationMain::app ? ApplicationMain::app->window() : nullptr;
    if (!w) throw std::logic_error("GameDriver: the game has no window");
    return *w;
}

}  // namespace

GameDriver::GameDriver() : GameDriver(Options{}) {}

GameDriver::GameDriver(Options options) : options_(std::move(options)) {
    // The store has to be on disk before GameRun starts the game, which may read it while
    // starting.
    if (options_.store) store_.write("mySave", *options_.store);
    game::registerGameClasses();
    run_ = std::make_unique<GameRun>(VELMORA_BUILD_TREE, options_.backend, options_.frameMs, options_.loopbackAudio);
    if (!Engine::engine) throw std::logic_error("GameDriver: the game did not start");
    // The game's configuration may silence the trace (release mode): tests read every line.
    platform::setLogLevel(5);
    platform::setTraceOutput(
        [this](std::string_view m, const platform::SourcePos& p) { trace_.lines.push_back({std::string(m), p}); });
    Engine::seedRandom(options_.seed);
    // The engine writes into this object's vector through a plain pointer, so the destructor has
    // to take it back.
    Engine::engine->shoutLog = &shouts_;
    for (const auto& [name, value] : options_.attributes) setAttribute(name, value);
    if (options_.startScene >= 0 && !gotoScene(options_.startScene))
        throw std::logic_error("GameDriver: scene " + std::to_string(options_.startScene) + " did not start");
}

// Members are destroyed in reverse order, which would drop shouts_ and the frame watcher before
// run_. Clearing the log and ending the run here lets the game shut down while they still exist.
GameDriver::~GameDriver() {
    if (Engine::engine) Engine::engine->shoutLog = nullptr;
    run_.reset();
}

const std::vector<std::int16_t>& GameDriver::audio() const { return run_->audio; }

void GameDriver::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        run_->frame(options_.frameMs);
        if (frameWatcher_) frameWatcher_();
    }
}

void GameDriver::runFor(int ms) {
    // Rounds up to whole frames: 25 ms at 10 ms a frame gives (25 + 9) / 10 = 3 frames. Zero ms
    // still runs one.
    const int frames = std::max(1, (ms + options_.frameMs - 1) / options_.frameMs);
    step(frames);
}

// Tests the condition before each frame, so one that already holds costs no time. The bound is
// inclusive: with maxMs 30 and 10 ms frames, up to four frames run, and the last check follows the
// fourth.
bool GameDriver::waitUntil(const std::function<bool()>& condition, int maxMs) {
    for (int waited = 0; waited <= maxMs; waited += options_.frameMs) {
        if (condition()) return true;
        step();
    }
    return condition();
}

bool GameDriver::waitForScene(int sceneID, int maxMs) {
    return waitUntil([&] { return this->sceneID() == sceneID && !Script::isTransitioning(); }, maxMs);
}

bool GameDriver::gotoScene(int sceneID, int maxMs) {
    Script::switchScene(sceneID);
    // The wait tests before it runs a frame, so when sceneID is already the current scene it could
    // succeed before the switch had begun.
    step();
    return waitForScene(sceneID, maxMs);
}

int GameDriver::sceneID() const { return Script::engine ? Script::getCurrentScene() : -1; }

double GameDriver::screenCover() {
    Engine* e = Script::engine;
    if (!e) return 0;
    // A leaving transition takes precedence over an entering one. A transition that is not a
    // ScreenFade, or has no rectangle yet, counts as covering nothing.
    Transition* t = e->leave && e->leave->isActive()   ? e->leave.get()
                    : e->enter && e->enter->isActive() ? e->enter.get()
                                                       : nullptr;
    const auto* fade = dynamic_cast<ScreenFade*>(t);
    return fade && fade->rect ? fade->rect->alpha() : 0;
}

void GameDriver::mapPointer() {
    // The window's pixels are mapped onto the game's screen by the engine's
    // scale and letterbox: learn the mapping from two pointer positions.
    platform::Window& w = window();
    // The mapping is taken as linear on each axis, so two points settle it. If window x 370 and
    // 1110 read as game x 135 and 505, the scale is 740 / 370 = 2 and the origin 370 - 135 * 2 =
    // 100. Measuring runs two frames and is done once, so the result holds for the window size of
    // that moment.
    const double ax = w.width() * 0.25, ay = w.height() * 0.25, bx = w.width() * 0.75, by = w.height() * 0.75;
    w.notifyMouseMove(ax, ay);
    step();
    const double sax = Script::getMouseX(), say = Script::getMouseY();
    w.notifyMouseMove(bx, by);
    step();
    const double sbx = Script::getMouseX(), sby = Script::getMouseY();
    // Equal readings would make the divisions below divide by zero.
    if (sbx == sax || sby == say) throw std::logic_error("GameDriver: the pointer does not reach the game");
    scaleX_ = (bx - ax) / (sbx - sax);
    scaleY_ = (by - ay) / (sby - say);
    originX_ = ax - sax * scaleX_;
    originY_ = ay - say * scaleY_;
    mapped_ = true;
}

// Takes screen coordinates, with the camera already subtracted. Runs no frame of its own, except
// for the two of the first mapping.
void GameDriver::pointerTo(double screenX, double screenY) {
    if (!mapped_) mapPointer();
    window().notifyMouseMove(originX_ + screenX * scaleX_, originY_ + screenY * scaleY_);
}

void GameDriver::moveTo(double sceneX, double sceneY) {
    pointerTo(sceneX - Engine::cameraX / Engine::SCALE, sceneY - Engine::cameraY / Engine::SCALE);
    step();
}

void GameDriver::press() {
    window().notifyMouseButton(true);
    step();
}

void GameDriver::pressAt(double sceneX, double sceneY) {
    pointerTo(sceneX - Engine::cameraX / Engine::SCALE, sceneY - Engine::cameraY / Engine::SCALE);
    press();
}

void GameDriver::release() {
    window().notifyMouseButton(false);
    step();
}

void GameDriver::focusAway() {
    window().notifyDeactivate();
    step();
    window().notifyActivate();
    step();
}

void GameDriver::clickAt(double sceneX, double sceneY) {
    moveTo(sceneX, sceneY);
    press();
    release();
}

bool GameDriver::click(Actor* actor) {
    if (!game::liveActor(actor)) return false;
    // Screen coordinates already, so no camera is subtracted here. The actor is not used after
    // this line, since the frames that follow may remove it.
    pointerTo(actor->getScreenX() + actor->getWidth() / 2, actor->getScreenY() + actor->getHeight() / 2);
    step();
    press();
    release();
    return true;
}

void GameDriver::key(int keyCode) {
    window().notifyKey(keyCode, true);
    step();
    window().notifyKey(keyCode, false);
    step();
}

void GameDriver::handClicksAt(double sceneX, double sceneY, const HandClicks& clicks) {
    // Positive frame lengths keep time moving, and a gap longer than the hold keeps the edges in
    // time order, which the loop below relies on.
    if (clicks.frames.empty() || *std::min_element(clicks.frames.begin(), clicks.frames.end()) <= 0 ||
        clicks.holdMs <= 0 || clicks.gapMs <= clicks.holdMs || clicks.firstMs < 0)
        throw std::logic_error("GameDriver: hand clicks need frames, a hold and a gap longer than the hold");
    pointerTo(sceneX - Engine::cameraX / Engine::SCALE, sceneY - Engine::cameraY / Engine::SCALE);
    struct Edge {
        int at;
        bool down;
    };
    std::vector<Edge> edges;
    for (int i = 0; i < clicks.count; ++i) {
        edges.push_back({clicks.firstMs + i * clicks.gapMs, true});
        edges.push_back({clicks.firstMs + i * clicks.gapMs + clicks.holdMs, false});
    }
    int t = 0;
    std::size_t next = 0, frame = 0;
    // With the defaults the edges fall at 140 down, 200 up, 340 down and 400 up, and frames end at
    // 150, 300 and 450. The first frame holds one press, the second its release, and the third a
    // whole click.
    while (next < edges.size()) {
        const int frameEnd = t + clicks.frames[frame++ % clicks.frames.size()];
        // An edge exactly at the frame's end still belongs to that frame. pass() covers the time
        // up to the edge, and frame() below the remainder, so the parts add up to the frame's
        // length.
        for (; next < edges.size() && edges[next].at <= frameEnd; ++next) {
            run_->pass(edges[next].at - t);
            t = edges[next].at;
            window().notifyMouseButton(edges[next].down);
        }
        run_->frame(frameEnd - t);
        t = frameEnd;
        if (frameWatcher_) frameWatcher_();
    }
}

bool GameDriver::handClicks(Actor* actor, const HandClicks& clicks) {
    if (!game::liveActor(actor)) return false;
    // The camera is added because handClicksAt subtracts it again.
    handClicksAt(actor->getScreenX() + actor->getWidth() / 2 + Engine::cameraX / Engine::SCALE,
                 actor->getScreenY() + actor->getHeight() / 2 + Engine::cameraY / Engine::SCALE, clicks);
    return true;
}

std::vector<Actor*> GameDriver::actorsOfType(int typeID) const { return game::liveActorsOfType(typeID); }

Actor* GameDriver::actorOfType(int typeID) const { return game::lastLiveActorOfType(typeID); }

Value GameDriver::attribute(const std::string& name) const { return Script::getGameAttribute(name); }

void GameDriver::setAttribute(const std::string& name, const Value& value) { Script::setGameAttribute(name, value); }

int GameDriver::shoutCount(const std::string& message) const {
    // Counts whole messages that match exactly, whereas traced() accepts a part of a line.
    return static_cast<int>(std::count(shouts_.begin(), shouts_.end(), message));
}

bool GameDriver::traced(const std::string& part) const {
    return std::any_of(trace_.lines.begin(), trace_.lines.end(),
                       [&](const TraceRecorder::Line& l) { return l.text.find(part) != std::string::npos; });
}

void GameDriver::clear() {
    shouts_.clear();
    trace_.clear();
}

std::string GameDriver::storeText() const {
    // What the game asked to save, whether or not its frame has seen the completion yet.
    platform::net::SharedObject::waitForWrites();
    auto file = store_.file("mySave");
    return std::filesystem::exists(file) ? SaveStoreFolder::read(file) : std::string();
}

std::int64_t GameDriver::nowMs() const { return platform::Timer::getTimer(); }

}  // namespace velmora::testing
