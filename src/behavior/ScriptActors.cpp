// The script API's actors, actor types, groups, regions, scenes, game
// attributes, pause and the end of the game. Each call forwards to the
// running engine or the data loader after checking the script's numbers.
#include <box2d/box2d.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "behavior/Script.h"
#include "behavior/ScriptNumbers.h"
#include "engine/Engine.h"
#include "graphics/G.h"
#include "graphics/transitions/BlindsTransition.h"
#include "graphics/transitions/BubblesTransition.h"
#include "graphics/transitions/CircleTransition.h"
#include "graphics/transitions/CrossfadeTransition.h"
#include "graphics/transitions/PixelizeTransition.h"
#include "graphics/transitions/RectangleTransition.h"
#include "graphics/transitions/SlideTransition.h"
#include "graphics/transitions/FadeInTransition.h"
#include "graphics/transitions/FadeOutTransition.h"
#include "io/Data.h"
#include "models/GameModel.h"
#include "models/actor/Actor.h"
#include "models/actor/ActorLayer.h"
#include "models/actor/Group.h"
#include "models/actor/PhysicsMode.h"
#include "models/collision/Collision.h"
#include "models/resource/ActorType.h"
#include "models/resource/Font.h"
#include "models/scene/Layer.h"
#include "models/scene/Scene.h"
#include "models/sound/Sound.h"
#include "physics/PhysicsWorld.h"
#include "physics/Region.h"
#include "platform/Trace.h"
#include "platform/display/Sprite.h"

namespace velmora {

namespace num = scriptnumbers;

namespace {

// The overloads that take a Value unwrap the type here and hand the pointer on without testing it.
// A null type therefore travels as far as the engine call, and createRecycledActorOnLayer tests it
// before reading its name.
ActorType* typeOf(const Value& type) { return type.objectAs<ActorType>(); }

// A null pointer becomes an empty Value, not an object Value holding null. The list calls push
// this result without filtering, so an entry that could not be resolved still takes its place in
// the returned list.
Value listValue(Object* object) { return object ? Value::object(object) : Value(); }

// A colour of a script: null is opaque black; other numbers are ARGB bits.
std::optional<std::uint32_t> colorOf(const Value& color, const char* operation) {
    // Null is tested before the number conversion, so that leaving the colour out means black and
    // is not judged as a number.
    if (color.isNull()) return 0xFF000000u;
    auto c = num::finite(color.toFloat(), operation, "the colour");
    if (!c) return std::nullopt;
    // The fraction is dropped and the number wrapped into 32 bits, so signed and unsigned
    // spellings of a colour agree: -1 leaves a remainder of -1, and adding 4294967296 gives
    // 4294967295, which is 0xFFFFFFFF. Wrapping comes before the cast because converting a double
    // that the integer type cannot hold is undefined.
    const double bits = std::fmod(std::trunc(*c), 4294967296.0);
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(bits < 0 ? bits + 4294967296.0 : bits));
}

// Where an actor is made: refused (null) when a number cannot be used.
struct Spot {
    double x, y;
    int order;
};
// All three numbers are converted before any result is tested, so one refused argument does not
// keep the others from being checked. The caller gets either a complete spot or nothing.
std::optional<Spot> spotOf(double x, double y, double layerOrder, const char* operation) {
    auto px = num::pixels(x, operation, "x");
    auto py = num::pixels(y, operation, "y");
    auto order = num::toInt(layerOrder, operation, "the layer order");
    if (!px || !py || !order) return std::nullopt;
    return Spot{*px, *py, *order};
}

// The engine's answer is recorded even when it is null, which clears the last created actor. The
// create calls return before reaching this when no engine runs or a number is refused, and in
// those cases the earlier actor stays recorded.
Actor* created(Actor* actor) {
    Script::lastCreatedActor = actor ? actor->ref() : ObjectRef();
    return actor;
}

}  // namespace

// ---------------------------------------------------------------- actors

Actor* Script::createActor(const Value& type, double x, double y, double layerOrder) {
    return createActor(typeOf(type), x, y, layerOrder);
}

// Both the engine and the numbers are looked up before the shared test, so the numbers are checked
// even when no engine runs. The engine is called once everything is usable, and its result passes
// through created() so that getLastCreatedActor can find it.
Actor* Script::createActor(ActorType* type, double x, double y, double layerOrder) {
    Engine* e = Script::running("createActor");
    auto spot = spotOf(x, y, layerOrder, "createActor");
    if (!e || !spot) return nullptr;
    return created(e->createActorOfType(type, spot->x, spot->y, spot->order));
}

Actor* Script::createRecycledActor(const Value& type, double x, double y, double layerOrder) {
    return createRecycledActor(typeOf(type), x, y, layerOrder);
}

// Takes the same path as createActor, with the same checks and the same recording, but asks the
// engine for a recycled actor. An actor obtained here is therefore also the last created one.
Actor* Script::createRecycledActor(ActorType* type, double x, double y, double layerOrder) {
    Engine* e = Script::running("createRecycledActor");
    auto spot = spotOf(x, y, layerOrder, "createRecycledActor");
    if (!e || !spot) return nullptr;
    return created(e->getRecycledActorOfType(type, spot->x, spot->y, spot->order));
}

Actor* Script::createRecycledActorOnLayer(const Value& type, double x, double y, Layer* layer) {
    return createRecycledActorOnLayer(typeOf(type), x, y, layer);
}

Actor* Script::createRecycledActorOnLayer(ActorType* type, double x, double y, Layer* layer) {
    Engine* e = Script::running("createRecycledActorOnLayer");
    // The 0 only fills the layer order that spotOf demands. It is not used afterwards, because
    // this call names the layer by its ID.
    auto spot = spotOf(x, y, 0, "createRecycledActorOnLayer");
    if (!e || !spot) return nullptr;
    // The actor is still made (its body collides), but nothing would ever show it.
    if (!layer && type)
        platform::trace("createRecycledActorOnLayer: no layer given for actor type \"" + type->name + "\" (" +
                        std::to_string(type->ID) + "); the actor is on no layer and is not drawn");
    // A missing layer is passed as ID -1, so the engine call must accept that number as well as
    // real layer IDs.
    return created(e->getRecycledActorOfTypeOnLayer(type, spot->x, spot->y, layer ? layer->ID : -1));
}

void Script::createActorInNextScene(const Value& type, double x, double y, double layerOrder) {
    createActorInNextScene(typeOf(type), x, y, layerOrder);
}

// Nothing is returned and created() is not called, so the last created actor stays what it was.
// The request is only handed to the engine here.
void Script::createActorInNextScene(ActorType* type, double x, double y, double layerOrder) {
    Engine* e = Script::running("createActorInNextScene");
    auto spot = spotOf(x, y, layerOrder, "createActorInNextScene");
    if (e && spot) e->createActorInNextScene(type, spot->x, spot->y, spot->order);
}

void Script::recycleActor(Actor* actor) {
    if (Engine* e = Script::running("recycleActor")) e->recycleActor(actor);
}

Actor* Script::getActor(double id) {
    Engine* e = Script::running("getActor");
    auto n = num::toInt(id, "getActor", "the ID");
    // The engine's lookup may answer with an object that is not an Actor. The cast turns that into
    // null, so callers see null for a wrong kind of object, for an unusable number and for no
    // running engine alike.
    return e && n ? dynamic_cast<Actor*>(e->getActor(*n)) : nullptr;
}

Actor* Script::getLastCreatedActor() { return lastCreatedActor.as<Actor>(); }

ValueList Script::getActorsOfType(const Value& type) { return getActorsOfType(typeOf(type)); }

ValueList Script::getActorsOfType(const ActorType* type) {
    ValueList out;
    Engine* e = Script::running("getActorsOfType");
    if (!e) return out;
    for (Actor* a : e->getActorsOfType(type)) out.push_back(listValue(a));
    return out;
}

// With Box2D two switches are needed: the world must do continuous collision at all, and the body
// must be marked as a bullet so that it is also swept against other moving bodies. Without Box2D
// the actor carries a flag of its own. Actors whose physics mode does not match the running kind
// keep their settings.
void Script::makeActorNotPassThroughTerrain(Actor* actor) {
    Engine* e = Script::running("makeActorNotPassThroughTerrain");
    if (!e) return;
    if (!Engine::NO_PHYSICS) {
        // This switch belongs to the whole world, not to the actor, and it is set even when the
        // actor is null or has no body.
        if (e->world) e->world->world().SetContinuousPhysics(true);
        if (actor && actor->physicsMode == PhysicsMode::NORMAL_PHYSICS && actor->getBody())
            actor->getBody()->SetBullet(true);
    } else if (actor && actor->physicsMode == PhysicsMode::SIMPLE_PHYSICS) {
        actor->continuousCollision = true;
    }
}

// Undoes makeActorNotPassThroughTerrain. The actor's own mark is cleared first, because the scan
// that follows would otherwise find this very body and leave the world's switch on.
void Script::makeActorPassThroughTerrain(Actor* actor) {
    Engine* e = Script::running("makeActorPassThroughTerrain");
    if (!e) return;
    if (!Engine::NO_PHYSICS) {
        if (actor && actor->physicsMode == PhysicsMode::NORMAL_PHYSICS && actor->getBody())
            actor->getBody()->SetBullet(false);
        // The world's switch is shared, so it stays on while any actor still has a bullet body.
        // When none is left it goes off, even if enableContinuousCollisions had turned it on.
        for (Actor* a : e->getAllActors())
            if (a && a->getBody() && a->getBody()->IsBullet()) return;
        if (e->world) e->world->world().SetContinuousPhysics(false);
    } else if (actor && actor->physicsMode == PhysicsMode::SIMPLE_PHYSICS) {
        actor->continuousCollision = false;
    }
}

// ---------------------------------------------------------------- actor types, resources, groups

Value Script::resourceOfKind(int id, std::string_view kind) {
    Data* data = Data::current();
    if (!data) return Value();
    Resource* r = data->resources.get(id).get();
    if (!r) return Value();
    // The kind asked for must match the class of the resource found. An ID that belongs to a sound
    // gives an empty Value when asked for as a font, and so does a kind other than these three
    // words.
    if ((kind == "sound" && dynamic_cast<Sound*>(r)) || (kind == "actortype" && dynamic_cast<ActorType*>(r)) ||
        (kind == "font" && dynamic_cast<Font*>(r)))
        return Value::object(r);
    return Value();
}

Value Script::sceneOfID(int id) {
    // Before the game model exists there is no scene to name (and no data to read one from).
    if (!GameModel::instance) return Value();
    auto& scenes = GameModel::instance->scenes;
    // Looking the ID up with find leaves the map as it was. Indexing would add an empty entry for
    // each unknown ID a script asks about.
    auto it = scenes.find(id);
    return it != scenes.end() ? listValue(it->second.get()) : Value();
}

// Works from the loaded data alone, so unlike the actor and group lookups it does not ask for a
// running engine.
Value Script::getActorType(double id) {
    auto n = num::toInt(id, "getActorType", "the ID");
    return n ? resourceOfKind(*n, "actortype") : Value();
}

Value Script::getActorTypeByName(const std::string& name) {
    Data* data = Data::current();
    if (!data) return Value();
    // Names are looked up across resources of every kind, and the cast lets only an actor type
    // through. A name held by another kind of resource gives an empty Value.
    return listValue(dynamic_cast<ActorType*>(data->resourceMap.get(name).get()));
}

ValueList Script::getAllActorTypes() {
    ValueList out;
    if (Data* data = Data::current())
        for (const auto& type : data->getAllActorTypes()) out.push_back(listValue(type.get()));
    return out;
}

Group* Script::getActorGroup(double id) {
    Engine* e = Script::running("getActorGroup");
    auto n = num::toInt(id, "getActorGroup", "the ID");
    return e && n ? e->getGroup(*n).objectAs<Group>() : nullptr;
}

Group* Script::getGroupByName(const std::string& name) {
    Engine* e = Script::running("getGroupByName");
    return e ? e->getGroupByName(name) : nullptr;
}

// Finds the group of one side of a collision. Without Box2D the answer comes from the event, and
// with it from the fixture's data. When the needed event or shape is null, the actor's own group
// is the fallback, or null when there is no actor either.
Group* Script::internalGetGroup(Actor* actor, b2Fixture* shape, const Collision* event) {
    Engine* e = Script::running("internalGetGroup");
    if (!e) return nullptr;
    if (Engine::NO_PHYSICS) {
        if (!event) return actor ? actor->getGroup() : nullptr;
        // The actor is cast to the base type that the event stores, so the same kind of pointer is
        // compared. If the actor is not side A, and also when it is null, the group of side B is
        // used.
        const bool sideA = actor && event->actorA == static_cast<CollisionActor*>(actor);
        return e->getGroup(sideA ? event->groupA : event->groupB).objectAs<Group>();
    }
    if (!shape) {
        platform::trace("internalGetGroup - Warning - null shape passed in");
        return actor ? actor->getGroup() : nullptr;
    }
    FixtureData* data = PhysicsWorld::data(shape);
    // A fixture without data counts as group 3. An ID of -1000 means that the shape takes its
    // group from the actor owning its body: with an owner whose groupID is 5, the lookup below
    // asks for group 5. Without an owner the -1000 is traced and then looked up as it stands.
    int id = data ? data->groupID : 3;
    if (id == -1000) {
        Actor* owner = shape->GetBody() ? PhysicsWorld::owner(shape->GetBody()) : nullptr;
        if (owner)
            id = owner->groupID;
        else
            platform::trace("internalGetGroup - Warning - shape inherits groupID from actor but is not attached to a body");
    }
    return e->getGroup(id).objectAs<Group>();
}

// ---------------------------------------------------------------- regions

// The place and size go to the engine as given (its rule refuses what a
// region cannot be, in either physics mode): held at the Int range here, a
// region asked for at 3e9 was made at 2147483647.
Region* Script::createBoxRegion(double x, double y, double width, double height) {
    Engine* e = Script::running("createBoxRegion");
    if (!e) return nullptr;
    Region* r = e->createBoxRegion(x, y, width, height);
    if (r) lastCreatedRegion = r->ref();  // a refused call changes nothing
    return r;
}

Region* Script::createCircularRegion(double x, double y, double radius) {
    Engine* e = Script::running("createCircularRegion");
    if (!e) return nullptr;
    Region* region = e->createCircularRegion(x, y, radius);
    if (region) lastCreatedRegion = region->ref();  // a refused call changes nothing
    return region;
}

// A refused creation leaves the recorded region alone, so this can return a region older than the
// latest attempt. The last created actor behaves differently: a null answer from the engine clears
// it.
Region* Script::getLastCreatedRegion() { return lastCreatedRegion.as<Region>(); }

// A region's ID is an Int: one beyond its range names no region (held at
// the range's end, it named the region of ID 2147483647).
Region* Script::getRegion(double id) {
    Engine* e = Script::running("getRegion");
    if (!e || numbers::refused("getRegion", "", {id}, numbers::INT, "the ID")) return nullptr;
    // The range was checked first because casting a double beyond the int range is undefined. The
    // fraction is then cut off, so 7.9 names region 7.
    return e->getRegion(static_cast<int>(std::trunc(id))).objectAs<Region>();
}

void Script::removeRegion(double id) {
    Engine* e = Script::running("removeRegion");
    if (!e || numbers::refused("removeRegion", "", {id}, numbers::INT, "the ID")) return;
    e->removeRegion(static_cast<int>(std::trunc(id)));
}

ValueList Script::getAllRegions() {
    ValueList out;
    if (Engine* e = Script::running("getAllRegions"))
        for (Region* r : e->getAllRegions()) out.push_back(listValue(r));
    return out;
}

bool Script::isInRegion(Actor* actor, Region* region) {
    Engine* e = Script::running("isInRegion");
    return e && e->isInRegion(actor, region);
}

ValueList Script::getActorsInRegion(Region* region) {
    ValueList out;
    Engine* e = Script::running("getActorsInRegion");
    if (!e || !region) return out;
    // A region keeps the IDs of its actors, and each one is looked up again in the engine. An ID
    // that no longer leads to an Actor adds an empty Value, so the list is as long as the region's
    // own record.
    for (const auto& [id, ref] : region->getContainedActors())
        out.push_back(listValue(dynamic_cast<Actor*>(e->getActor(id))));
    return out;
}

// ---------------------------------------------------------------- scenes and transitions

void Script::switchScene(double sceneID, std::shared_ptr<Transition> leave, std::shared_ptr<Transition> enter) {
    Engine* e = Script::running("switchScene");
    auto id = num::toInt(sceneID, "switchScene", "the scene ID");
    // The transitions are passed on unchecked. A create call that refused its numbers returned
    // null, and that null reaches the engine without stopping the scene switch.
    if (e && id) e->switchScene(*id, std::move(leave), std::move(enter));
}

void Script::reloadCurrentScene(std::shared_ptr<Transition> leave, std::shared_ptr<Transition> enter) {
    // Reloading is a switch to the scene ID the engine already has, so it takes the same route as
    // switchScene.
    if (Engine* e = Script::running("reloadCurrentScene")) e->switchScene(e->sceneID, std::move(leave), std::move(enter));
}

bool Script::isTransitioning() {
    Engine* e = Script::running("isTransitioning");
    return e && e->isTransitioning();
}

Value Script::getScene() {
    Engine* e = Script::running("getScene");
    return e ? listValue(e->getScene()) : Value();
}

// Gives 0 when no engine runs, so a caller who must tell that apart from a scene should use
// getScene, which is empty then.
int Script::getCurrentScene() {
    Engine* e = Script::running("getCurrentScene");
    return e ? e->sceneID : 0;
}

std::string Script::getCurrentSceneName() {
    Engine* e = Script::running("getCurrentSceneName");
    Scene* scene = e ? e->getScene() : nullptr;
    return scene ? scene->name : std::string();
}

int Script::getSceneWidth() { return Engine::sceneWidth; }

int Script::getSceneHeight() { return Engine::sceneHeight; }

// Names must match exactly, and if several scenes share a name, the first one met in the map's
// order wins. A name that is not found gives 0.
int Script::getIDForScene(const std::string& sceneName) {
    for (const auto& [id, scene] : GameModel::get().scenes)
        if (scene && scene->name == sceneName) return scene->ID;
    return 0;
}

int Script::getStepSize() { return Engine::STEP_SIZE; }

// Needs no running engine, since a fade is built from its numbers alone. The crossfade and slide
// calls do need one, because they hand parts of the engine's display tree to the transition.
std::shared_ptr<Transition> Script::createFadeIn(double seconds, const Value& color) {
    auto s = num::seconds(seconds, "createFadeIn");
    auto c = colorOf(color, "createFadeIn");
    if (!s || !c) return nullptr;
    return std::make_shared<FadeInTransition>(*s, *c);
}

std::shared_ptr<Transition> Script::createFadeOut(double seconds, const Value& color) {
    auto s = num::seconds(seconds, "createFadeOut");
    auto c = colorOf(color, "createFadeOut");
    if (!s || !c) return nullptr;
    return std::make_shared<FadeOutTransition>(*s, *c);
}

std::shared_ptr<Transition> Script::createCrossfadeTransition(double seconds) {
    Engine* e = Script::running("createCrossfadeTransition");
    auto s = num::seconds(seconds, "createCrossfadeTransition");
    // The transition is given a shared pointer to the root, so the root has to exist before one
    // can be made.
    if (!e || !s || !e->root) return nullptr;
    return std::make_shared<CrossfadeTransition>(e->root->sharedFromThis(), *s);
}

namespace {

// A shaped effect with a checked duration and colour, or null (traced) when either is refused.
template <class T, class... Extra>
std::shared_ptr<Transition> shaped(const char* op, double seconds, const Value& color, const std::string& direction,
                                   Extra... extra) {
    auto s = num::seconds(seconds, op);
    auto c = colorOf(color, op);
    if (!s || !c) return nullptr;
    // The extra arguments go between the duration and the colour, where the blinds and bubbles
    // constructors take one number more. Circle and rectangle pass none, and the call shrinks to
    // direction, duration and colour.
    return std::make_shared<T>(direction, *s, extra..., *c);
}

}  // namespace

std::shared_ptr<Transition> Script::createBlindsIn(double seconds, const Value& color) {
    return shaped<BlindsTransition>("createBlindsIn", seconds, color, Transition::IN, 10);
}
std::shared_ptr<Transition> Script::createBlindsOut(double seconds, const Value& color) {
    return shaped<BlindsTransition>("createBlindsOut", seconds, color, Transition::OUT, 10);
}
std::shared_ptr<Transition> Script::createBubblesIn(double seconds, const Value& color) {
    return shaped<BubblesTransition>("createBubblesIn", seconds, color, Transition::IN, 50);
}
std::shared_ptr<Transition> Script::createBubblesOut(double seconds, const Value& color) {
    return shaped<BubblesTransition>("createBubblesOut", seconds, color, Transition::OUT, 50);
}
std::shared_ptr<Transition> Script::createCircleIn(double seconds, const Value& color) {
    return shaped<CircleTransition>("createCircleIn", seconds, color, Transition::IN);
}
std::shared_ptr<Transition> Script::createCircleOut(double seconds, const Value& color) {
    return shaped<CircleTransition>("createCircleOut", seconds, color, Transition::OUT);
}
std::shared_ptr<Transition> Script::createRectangleIn(double seconds, const Value& color) {
    return shaped<RectangleTransition>("createRectangleIn", seconds, color, Transition::IN);
}
std::shared_ptr<Transition> Script::createRectangleOut(double seconds, const Value& color) {
    return shaped<RectangleTransition>("createRectangleOut", seconds, color, Transition::OUT);
}

std::shared_ptr<Transition> Script::createPixelizeIn(double seconds) {
    auto s = num::seconds(seconds, "createPixelizeIn");
    // Both pixelize calls build the same transition with the last two numbers exchanged: 15 and 1
    // here, 1 and 15 in createPixelizeOut. Keep the pairs mirrored when changing either.
    return s ? std::make_shared<PixelizeTransition>(*s, 15, 1) : nullptr;
}

std::shared_ptr<Transition> Script::createPixelizeOut(double seconds) {
    auto s = num::seconds(seconds, "createPixelizeOut");
    return s ? std::make_shared<PixelizeTransition>(*s, 1, 15) : nullptr;
}

// The four calls for fixed directions go through here, so their refusals carry the name
// createSlideTransition and not the name the script used.
std::shared_ptr<Transition> Script::createSlideTransition(double seconds, const std::string& direction) {
    Engine* e = Script::running("createSlideTransition");
    auto s = num::seconds(seconds, "createSlideTransition");
    if (!e || !s) return nullptr;
    return std::make_shared<SlideTransition>(e->master, e->colorLayer, *s, direction);
}
std::shared_ptr<Transition> Script::createSlideUpTransition(double seconds) {
    return createSlideTransition(seconds, SlideTransition::SLIDE_UP);
}
std::shared_ptr<Transition> Script::createSlideDownTransition(double seconds) {
    return createSlideTransition(seconds, SlideTransition::SLIDE_DOWN);
}
std::shared_ptr<Transition> Script::createSlideLeftTransition(double seconds) {
    return createSlideTransition(seconds, SlideTransition::SLIDE_LEFT);
}
std::shared_ptr<Transition> Script::createSlideRightTransition(double seconds) {
    return createSlideTransition(seconds, SlideTransition::SLIDE_RIGHT);
}

// Redirects the engine's drawing to the overlay of the actor's layer, and the redirection lasts
// until something sets another target. With a dead actor, no layer or no overlay, the earlier
// target stays in use.
void Script::setDrawingLayerToActorLayer(Actor* actor) {
    Engine* e = Script::running("setDrawingLayerToActorLayer");
    if (!e || !e->g || !actor || actor->dead || !actor->layer) return;
    if (platform::display::Graphics* overlay = actor->layer->getOverlayGraphics()) e->g->graphics = overlay;
}

void Script::setDrawingLayerToSceneLayer() {
    Engine* e = Script::running("setDrawingLayerToSceneLayer");
    // The target is the graphics object of the engine's transition layer. Its address is stored,
    // so the layer has to outlive its use as a target.
    if (e && e->g && e->transitionLayer) e->g->graphics = &e->transitionLayer->graphics();
}

// ---------------------------------------------------------------- game attributes, pause, the end

Value Script::getGameAttribute(const std::string& name) {
    Engine* e = Script::running("getGameAttribute");
    return e ? e->getGameAttribute(name) : Value();
}

void Script::setGameAttribute(const std::string& name, const Value& value) {
    if (Engine* e = Script::running("setGameAttribute")) e->setGameAttribute(name, value);
}

void Script::pause() {
    if (Engine* e = Script::running("pause")) e->pause();
}

void Script::unpause() {
    if (Engine* e = Script::running("unpause")) e->unpause();
}

// Sets the shared flag directly, without needing an engine and without running the engine's own
// pause() as the call above does. Anything that pause() does beyond this flag does not happen
// here.
void Script::pauseAll() { Engine::paused = true; }

void Script::unpauseAll() { Engine::paused = false; }

void Script::setTimeScale(double scale) {
    // Any finite scale is stored as given, zero and negative numbers included. A number that is
    // not finite leaves the old scale in force.
    if (auto s = num::finite(scale, "setTimeScale", "the scale")) Engine::timeScale = *s;
}

void Script::exitGame() {
    if (Engine* e = Script::running("exitGame")) e->exitGame();
}

}  // namespace velmora
