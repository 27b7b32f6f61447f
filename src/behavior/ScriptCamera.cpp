// The script API's camera, screen and stage reads, screen shake, full
// screen, the cursor, the physics world's gravity, units, debug drawing and
// continuous collision, the off-screen margins and atlas requests.
// Coordinates handed to scripts are game pixels (drawing pixels / SCALE).
#include <box2d/box2d.h>

#include <string>

#include "behavior/Script.h"
#include "behavior/ScriptNumbers.h"
#include "engine/Engine.h"
#include "engine/Universal.h"
#include "models/GameModel.h"
#include "models/actor/Actor.h"
#include "physics/PhysicsWorld.h"
#include "platform/Trace.h"
#include "platform/Window.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

namespace velmora {

namespace num = scriptnumbers;

// getGravity returns a reference to this one vector and refills it on each call that finds an
// engine. A caller who wants to compare two readings must copy the first.
b2Vec2 Script::dummyVec{0, 0};

namespace {

// The shared stage is preferred, and the root's stage is the fallback. The result is null when
// neither is there, which the size reads turn into 0.
platform::display::Stage* stageOf(Engine* e) {
    if (Engine::stage) return Engine::stage;
    return e && e->root ? e->root->stage() : nullptr;
}

}  // namespace

// With a cameraX of 300 and a SCALE of 2 a script reads 150. For a screenWidth of 480 the centre
// is then 150 + 240 = 390.
double Script::getScreenX() { return Engine::cameraX / Engine::SCALE; }

double Script::getScreenY() { return Engine::cameraY / Engine::SCALE; }

double Script::getScreenXCenter() { return getScreenX() + Engine::screenWidth * 0.5; }

double Script::getScreenYCenter() { return getScreenY() + Engine::screenHeight * 0.5; }

Actor* Script::getCamera() {
    Engine* e = Script::running("getCamera");
    return e ? e->camera.get() : nullptr;
}

void Script::setGravity(double x, double y) {
    Engine* e = Script::running("setGravity");
    auto gx = num::finite(x, "setGravity", "x");
    auto gy = num::finite(y, "setGravity", "y");
    if (!e || !gx || !gy) return;
    // The values are kept on the engine as well as given to the world, so a gravity set while
    // there is no world can still be read back. The world takes floats, so its copy may be
    // rounded.
    e->gravityX = *gx;
    e->gravityY = *gy;
    if (e->world) e->world->world().SetGravity(b2Vec2(static_cast<float>(*gx), static_cast<float>(*gy)));
}

// The world's own gravity comes first, then the engine's stored pair. With no engine the vector
// keeps what it last held, which is 0, 0 at the start.
const b2Vec2& Script::getGravity() {
    Engine* e = Script::running("getGravity");
    if (e && e->world)
        dummyVec = e->world->world().GetGravity();
    else if (e)
        dummyVec.Set(static_cast<float>(e->gravityX), static_cast<float>(e->gravityY));
    return dummyVec;
}

void Script::enableContinuousCollisions() {
    Engine* e = Script::running("enableContinuousCollisions");
    // This is the world-wide switch that makeActorPassThroughTerrain turns off again once no
    // bullet body is left.
    if (e && e->world) e->world->world().SetContinuousPhysics(true);
}

double Script::toPhysicalUnits(double value) { return Engine::toPhysicalUnits(value); }

double Script::toPixelUnits(double value) { return Engine::toPixelUnits(value); }

void Script::startShakingScreen(double intensity, double seconds) {
    Engine* e = Script::running("startShakingScreen");
    auto i = num::finite(intensity, "startShakingScreen", "the intensity");
    auto s = num::seconds(seconds, "startShakingScreen");
    if (e && i && s) e->shakeScreen(*i, *s);
}

void Script::stopShakingScreen() {
    if (Engine* e = Script::running("stopShakingScreen")) e->stopShakingScreen();
}

void Script::toggleFullScreen() {
    if (Engine* e = Script::running("toggleFullScreen")) e->toggleFullScreen();
}

int Script::getScreenWidth() { return Engine::screenWidth; }

int Script::getScreenHeight() { return Engine::screenHeight; }

int Script::getStageWidth() {
    // The engine pointer is used directly, since stageOf accepts null and the shared stage may
    // exist without an engine.
    platform::display::Stage* s = stageOf(engine);
    return s ? s->stageWidth() : 0;
}

int Script::getStageHeight() {
    platform::display::Stage* s = stageOf(engine);
    return s ? s->stageHeight() : 0;
}

void Script::setOffscreenTolerance(double top, double left, double bottom, double right) {
    Engine* e = Script::running("setOffscreenTolerance");
    auto t = num::toInt(top, "setOffscreenTolerance", "top");
    auto l = num::toInt(left, "setOffscreenTolerance", "left");
    auto b = num::toInt(bottom, "setOffscreenTolerance", "bottom");
    auto r = num::toInt(right, "setOffscreenTolerance", "right");
    // The four margins are applied together or not at all, so one unusable number leaves all the
    // old ones in place.
    if (e && t && l && b && r) e->setOffscreenTolerance(*t, *l, *b, *r);
}

void Script::loadAtlas(double id) {
    Engine* e = Script::running("loadAtlas");
    auto n = num::toInt(id, "loadAtlas", "the atlas ID");
    // This only notes the request; nothing is loaded here. The ID is also the key, so asking twice
    // leaves one entry. An unload request goes into a separate map and does not withdraw this one.
    if (e && n) e->atlasesToLoad[*n] = *n;
}

void Script::unloadAtlas(double id) {
    Engine* e = Script::running("unloadAtlas");
    auto n = num::toInt(id, "unloadAtlas", "the atlas ID");
    if (e && n) e->atlasesToUnload[*n] = *n;
}

bool Script::atlasIsLoaded(double id) {
    auto n = num::toInt(id, "atlasIsLoaded", "the atlas ID");
    if (!n) return false;
    // Reports the atlas's present state, so an ID that is merely waiting in atlasesToLoad does not
    // count.
    const auto& atlases = GameModel::get().atlases;
    auto it = atlases.find(*n);
    return it != atlases.end() && it->second.active;
}

void Script::enableDebugDrawing() {
    Engine::DEBUG_DRAW = true;
    // The flag above is set even with no engine. Old debug drawing is cleared both on enabling and
    // on disabling, so no stale shapes remain.
    if (!Engine::NO_PHYSICS && engine) engine->clearDebugDrawing();
}

void Script::disableDebugDrawing() {
    Engine::DEBUG_DRAW = false;
    if (!Engine::NO_PHYSICS && engine) engine->clearDebugDrawing();
}

}  // namespace velmora
