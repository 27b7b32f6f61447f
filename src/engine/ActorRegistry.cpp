#include "engine/ActorRegistry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <unordered_set>

#include "behavior/Script.h"
#include "engine/Engine.h"
#include "graphics/G.h"
#include "models/actor/Actor.h"
#include "models/actor/ActorLayer.h"
#include "models/actor/Group.h"
#include "models/GameModel.h"
#include "models/collision/Collision.h"
#include "models/collision/CollisionInfo.h"
#include "models/collision/CollisionPoint.h"
#include "models/collision/GroupCollisionMap.h"
#include "models/collision/Mask.h"
#include "models/resource/ActorType.h"
#include "models/resource/Animation.h"
#include "io/Data.h"
#include "models/resource/Resource.h"
#include "models/resource/Sprite.h"
#include "physics/ActorBody.h"
#include "physics/PhysicsWorld.h"
#include "physics/ShapeFactory.h"
#include "platform/Timer.h"
#include "platform/Trace.h"
#include "utils/Numbers.h"

namespace velmora {

namespace {

// Marks a walk over the actors for its duration.
class WalkGuard {
public:
    explicit WalkGuard(int& depth) : depth_(depth) { ++depth_; }
    ~WalkGuard() { --depth_; }
    WalkGuard(const WalkGuard&) = delete;
    WalkGuard& operator=(const WalkGuard&) = delete;

private:
    int& depth_;
};

// A spawn at a place its actor cannot stand at (not a number; for a body,
// beyond the physics range) is refused whole, with a trace, before the pool
// is searched: a hit and a miss refuse alike, and neither leaves an actor
// where the place was refused (a revived one stood where the pool had put it).
//
// The physics range is tested where the body will sit, not on the place
// given: that is the actor's top-left corner, and its body sits at its
// origin point, half its default animation further (Actor::setXY). Tested
// on the corner, a spawn just inside the range whose body lay beyond it was
// made, and its body refused the place and stayed where it was built.
bool refusedSpawn(const char* operation, const ActorType* type, double x, double y) {
    if (numbers::refused(operation, type ? type->name : "", {x, y}, numbers::ANY, "the position")) return true;
    const bool body = !Engine::NO_PHYSICS && type && type->physicsMode == PhysicsMode::NORMAL_PHYSICS;
    if (!body) return false;
    double bx = x, by = y;
    if (const auto* sprite = dynamic_cast<const ::velmora::Sprite*>(Data::resource(type->spriteID))) {
        auto it = sprite->animations.find(sprite->defaultAnimation);
        if (it != sprite->animations.end() && it->second) {
            const Animation& a = *it->second;
            const double w = a.frameWidth, h = a.frameHeight;
            bx = x + std::floor(w * 0.5) + std::trunc(a.originX - w * 0.5);
            by = y + std::floor(h * 0.5) + std::trunc(a.originY - h * 0.5);
        }
    }
    const double range = static_cast<double>(ShapeFactory::MAX_EXTENT) * Engine::physicsScale;
    for (double v : {bx, by}) {
        if (numbers::usable(v, range)) continue;
        platform::trace(std::string(operation) + " refused for " + type->name + ": the position " +
                        Value::formatFloat(v) + " of its body is not within the physics range of " +
                        Value::formatFloat(range) + " pixels");
        return true;
    }
    return false;
}

// The key of the pools and type lists an actor was entered under: its
// type's. A script may rewrite its `type` (or `typeID`) by name, so an actor
// that leaves them and is not under that key is looked for under every key
// (a removed actor left in the pool it was entered under was read after it
// was freed).
int poolKeyOf(const Actor& actor) { return actor.type ? actor.type->ID : -1; }

template <class Lists>
void leaveLists(Lists& lists, int key, Actor* actor) {
    if (auto it = lists.find(key); it != lists.end() && std::erase(it->second, actor) > 0) return;
    for (auto& [k, list] : lists) std::erase(list, actor);
}

const std::vector<Actor*>& emptyActors() {
    static const std::vector<Actor*> none;
    return none;
}

}  // namespace

ActorRegistry::ActorRegistry(Engine& eng) : engine(eng), layers_(&eng.layers) {
    // Behaviours reach actors and groups by name, and the collision events
    // (with their points and masks) that their collision listeners receive.
    Actor::record();
    Group::record();
    Collision::record();
    CollisionPoint::record();
    CollisionInfo::record();
    Mask::record();
    CollisionActor::setGroups(this);
}

ActorRegistry::~ActorRegistry() {
    if (CollisionActor::groups() == this) CollisionActor::setGroups(nullptr);
    clearScene();
}

void ActorRegistry::pauseActors(bool on) {
    const std::vector<Actor*> actors = live_;  // a pause listener may create or kill actors later
    for (Actor* a : actors) {
        if (!a || a->destroyed) continue;
        if (on)
            a->pause();
        else
            a->unpause();
    }
}

void ActorRegistry::reloadAnimations(int spriteID, int subID) {
    for (Actor* actor : live_)
        if (actor->sprite && actor->sprite->ID == spriteID) actor->reloadAnimationGraphics(subID);
}

// One more than the highest ID seen. A scene's data may place an actor at
// the largest Int, where one more has no Int (it overflowed): then the
// smallest ID from 0 that no live actor has.
int ActorRegistry::freshID() {
    if (nextID < std::numeric_limits<int>::max()) return ++nextID;
    int id = 0;
    while (allActors.count(id)) ++id;
    return id;
}

void ActorRegistry::clearScene() {
    // The scene's end, in order. Bodies and joints: every actor's destroy
    // below releases its own body (ActorBody::destroy) while the world
    // still exists; the engine drops the world, and the joints with it, after
    // this (Engine::cleanup).
    //
    // The look-ups by type are emptied first, so that nothing reached from a
    // destroy finds a half-destroyed actor there.
    for (auto& [id, list] : actorsOfType) list.clear();

    // The retired actors of the pools, then the live ones, then any other
    // (a removed actor waiting for the end of the frame is destroyed already).
    std::vector<std::shared_ptr<Actor>> order;
    order.reserve(owned_.size());
    std::unordered_set<const Actor*> queued;
    auto queue = [&](Actor* a) {
        auto it = owned_.find(a);
        if (it != owned_.end() && queued.insert(a).second) order.push_back(it->second);
    };
    std::vector<int> typeKeys;
    for (const auto& [key, pool] : recycledActorsOfType) typeKeys.push_back(key);
    std::sort(typeKeys.begin(), typeKeys.end());
    for (int key : typeKeys)
        for (Actor* a : recycledActorsOfType[key])
            if (a && a->recycled) queue(a);
    for (Actor* a : live_) queue(a);
    for (auto& [ptr, actor] : owned_) queue(actor.get());

    for (auto& actor : order) {
        removeActorFromLayer(*actor);
        actor->destroy();
        std::erase(engine.actorsToCreate, static_cast<ActorBase*>(actor.get()));
    }
    allActors.clear();
    for (Actor* a : live_) a->liveIndex = -1;
    live_.clear();
    actorsOfType.clear();
    recycledActorsOfType.clear();
    retired_.clear();
    for (auto& [id, g] : groups_) g->list.clear();
    groups_.clear();
    reverseGroups.clear();
    hudLayer_ = nullptr;
    nextID = 0;
    for (auto& entry : owned_) graveyard_.push_back(std::move(entry.second));
    owned_.clear();
    // Outside the actor pass and the bookkeeping (the scene change runs
    // between frames) nothing can still reach them: they go now. From inside
    // a walk they go at the end of the frame.
    if (walkDepth_ == 0) graveyard_.clear();
}

// ---------------------------------------------------------------- groups

void ActorRegistry::loadGroups(const std::vector<GroupDef>& definitions,
                               const std::optional<std::vector<std::vector<bool>>>& collisionMap,
                               const std::map<int, std::vector<int>>& groupsCollidesWith) {
    for (const GroupDef& d : definitions) addGroup(d.ID, d.name);
    addGroup(CollisionActor::REGION_GROUP, "Regions");
    GroupCollisionMap::setCollisionMap(collisionMap ? *collisionMap : std::vector<std::vector<bool>>{});
    GroupCollisionMap::setGroupsCollidesWith({groupsCollidesWith.begin(), groupsCollidesWith.end()});
    CollisionActor::setGroups(this);
}

void ActorRegistry::loadGroups(const GameModel& model) {
    loadGroups(model.groups, GameModel::collisionMap, model.groupsCollidesWith);
}

Group& ActorRegistry::addGroup(int ID, const std::string& name) {
    auto group = std::make_unique<Group>(ID, name);
    Group& g = *group;
    auto old = groups_.find(ID);
    if (old != groups_.end()) {
        for (auto it = reverseGroups.begin(); it != reverseGroups.end();)
            it = it->second == old->second.get() ? reverseGroups.erase(it) : std::next(it);
    }
    groups_[ID] = std::move(group);
    reverseGroups[name] = &g;
    return g;
}

Group* ActorRegistry::getGroup(int ID, const Actor* actor) const {
    if (ID == INHERIT_ID && actor) ID = actor->getGroupID();
    auto it = groups_.find(ID);
    return it == groups_.end() ? nullptr : it->second.get();
}

Group* ActorRegistry::getGroupByName(const std::string& name) const {
    auto it = reverseGroups.find(name);
    return it != reverseGroups.end() ? it->second : getGroup(3);
}

void ActorRegistry::visitGroup(int groupID, GroupVisitor& visitor) {
    Group* g = getGroup(groupID);
    if (!g) return;
    // Members may not join or leave during a query, but index anyway.
    for (std::size_t i = 0; i < g->list.size(); ++i)
        if (!visitor.visit(*g->list[i])) return;
}

// ---------------------------------------------------------------- layers

ActorLayer* ActorRegistry::getLayerById(int layerID) const { return layers_ ? layers_->actorLayerById(layerID) : nullptr; }

ActorLayer* ActorRegistry::getLayerByOrder(int position) const {
    return layers_ ? layers_->actorLayerByOrder(position) : nullptr;
}

void ActorRegistry::removeActorFromLayer(Actor& actor, ActorLayer* layer) {
    if (!layer || layer != actor.layer) return;
    if (layer == hudLayer_) {
        if (actor.physicsMode == PhysicsMode::NORMAL_PHYSICS && actor.body)
            PhysicsWorld::setAlwaysActive(actor.body, actor.alwaysSimulate);
        actor.isHUD = false;
        actor.cachedLayer = nullptr;
    }
    auto& container = layer->getActorContainer();
    if (actor.parent() == &container) {
        container.removeChild(&actor);
        actor.layer = nullptr;
    }
}

void ActorRegistry::removeActorFromLayer(Actor& actor) {
    removeActorFromLayer(actor, actor.layer);
    if (auto* parent = actor.parent()) parent->removeChild(&actor);
    actor.layer = nullptr;
}

void ActorRegistry::moveActorToLayer(Actor& actor, ActorLayer* layer) {
    if (!layer || (actor.layer == layer && actor.parent() == &layer->getActorContainer())) return;
    std::shared_ptr<Actor> keep = std::static_pointer_cast<Actor>(actor.sharedFromThis());
    ActorLayer* former = actor.layer;
    if (!former || former->getScrollFactorX() != layer->getScrollFactorX() ||
        former->getScrollFactorY() != layer->getScrollFactorY())
        actor.updateMatrix = true;
    if (layer == hudLayer_) {
        // A body on the screen-fixed layer is never switched off by the screen bounds.
        if (actor.physicsMode == PhysicsMode::NORMAL_PHYSICS && actor.body)
            PhysicsWorld::setAlwaysActive(actor.body, true);
        actor.isHUD = true;
        actor.cachedLayer = former;
    }
    if (former) removeActorFromLayer(actor, former);
    // Whatever else still holds it (a container it was put in directly) lets go.
    if (auto* parent = actor.parent()) parent->removeChild(&actor);
    layer->getActorContainer().addChild(keep);
    actor.layer = layer;
}

void ActorRegistry::moveActorToHUD(Actor& actor) {
    if (!hudLayer_) {
        platform::trace("anchorToScreen refused: the scene has no HUD layer");
        return;
    }
    moveActorToLayer(actor, hudLayer_);
}

void ActorRegistry::bringForward(Actor& actor) {
    if (actor.isHUD || !actor.layer || !layers_) return;
    if (ActorLayer* next = layers_->nextActorLayer(*actor.layer, 1)) moveActorToLayer(actor, next);
}

void ActorRegistry::sendBackward(Actor& actor) {
    if (actor.isHUD || !actor.layer || !layers_) return;
    if (ActorLayer* next = layers_->nextActorLayer(*actor.layer, -1)) moveActorToLayer(actor, next);
}

void ActorRegistry::bringToFront(Actor& actor) {
    if (!actor.isHUD) moveActorToLayer(actor, getLayerByOrder(0));
}

void ActorRegistry::sendToBack(Actor& actor) {
    if (!actor.isHUD) moveActorToLayer(actor, getLayerByOrder(2));
}

// ---------------------------------------------------------------- creation

std::shared_ptr<Actor> ActorRegistry::createActor(const ActorInstance& ai) {
    ActorType* type = ai.actorType;
    ::velmora::Sprite* sprite = nullptr;
    if (type) {
        Resource* r = Data::resource(type->spriteID);
        sprite = dynamic_cast<::velmora::Sprite*>(r);
        if (r && !sprite)
            throw std::runtime_error("Resource " + std::to_string(type->spriteID) + " of actor type " + type->name +
                                     " is not a sprite");
    }
    ActorArgs args;
    args.engine = &engine;
    args.registry = this;
    args.ID = ai.elementID;
    args.groupID = ai.groupID;
    args.x = ai.x;
    args.y = ai.y;
    args.layerID = ai.layerID;
    args.width = args.height = -1;
    args.sprite = sprite;
    if (ai.behaviorValues) args.behaviorValues = &*ai.behaviorValues;
    args.type = type;
    args.bodyDef = (Engine::NO_PHYSICS || !type) ? nullptr : &type->bodyDef;
    if (type) {
        args.autoScale = type->autoScale;
        args.ignoreGravity = type->ignoreGravity;
        args.physicsMode = type->physicsMode;
    }
    std::shared_ptr<Actor> actor = Actor::create(args);
    owned_[actor.get()] = actor;

    if (ai.angle != 0) {
        if (actor->currOffset.x == 0 && actor->currOffset.y == 0) {
            actor->setAngle(ai.angle, false);
        } else {
            const int ox = static_cast<int>(actor->currOrigin.x), oy = static_cast<int>(actor->currOrigin.y);
            actor->setOriginPoint(static_cast<int>(actor->cacheWidth / 2), static_cast<int>(actor->cacheHeight / 2));
            actor->setAngle(ai.angle, false);
            actor->setOriginPoint(ox, oy);
        }
    }
    if (ai.scaleX != 1 || ai.scaleY != 1) {
        const int cw = static_cast<int>(actor->cacheWidth / 2), ch = static_cast<int>(actor->cacheHeight / 2);
        if (actor->currOrigin.x != cw || actor->currOrigin.y != ch) {
            const double r = ai.angle * Actor::DEG_TO_RAD;
            const double dx = (actor->currOrigin.x - cw) * ai.scaleX - actor->currOffset.x;
            const double dy = (actor->currOrigin.y - ch) * ai.scaleY - actor->currOffset.y;
            actor->setX(actor->getX(false) + dx * std::cos(r) - dy * std::sin(r));
            actor->setY(actor->getY(false) + dx * std::sin(r) + dy * std::cos(r));
        }
        actor->growTo(ai.scaleX, ai.scaleY, 0);
    }
    if (type) actor->setName(type->name);

    const int typeKey = type ? type->ID : -1;
    recycledActorsOfType[typeKey].push_back(actor.get());
    actor->poolOrder = ++poolOrder_;
    if (!type || type->physicsMode != PhysicsMode::MINIMAL_PHYSICS)
        if (Group* g = getGroup(ai.groupID)) g->addChild(actor.get());

    if (ai.elementID == FRESH_ID) {
        actor->ID = freshID();
    } else {
        nextID = std::max(nextID, ai.elementID);
    }
    if (allActors.count(actor->ID))
        platform::trace("Actor ID " + std::to_string(actor->ID) + " is used twice; the later actor replaces it in the look-up");
    enterLive(*actor);

    actor->internalUpdate(0, false);
    actor->updateDrawingMatrix();
    if (type && type->ID != -1) actorsOfType[type->ID].push_back(actor.get());
    Script::lastCreatedActor = actor->ref();
    return actor;
}

void ActorRegistry::runCreationListeners(Actor& actor) {
    auto typeList = engine.whenTypeGroupCreatedListeners.find(actor.type);
    ListenerTable<const void*, ActorBase*>::ListPtr groupList;
    if (Group* g = getGroup(actor.getGroupID())) groupList = engine.whenTypeGroupCreatedListeners.find(g);
    ActorBase* self = &actor;
    if (typeList) Engine::invokeListeners(*typeList, self);
    if (groupList) Engine::invokeListeners(*groupList, self);
}

Actor* ActorRegistry::createActorOfType(ActorType* type, double x, double y, int layerID) {
    if (!type) {
        platform::trace("Tried to create actor with null or invalid type.");
        return nullptr;
    }
    if (refusedSpawn("createActorOfType", type, x, y)) return nullptr;
    // The placed-actor record holds whole pixels in Ints; a place beyond
    // their range is truncated to its whole value and set after the
    // creation, as a pool hit sets it, so that a spawn lands where it asked
    // whether or not an actor was waiting in the pool.
    const double wholeX = std::trunc(x), wholeY = std::trunc(y);
    const bool fits = numbers::usable(wholeX, numbers::INT) && numbers::usable(wholeY, numbers::INT);
    ActorInstance ai;
    ai.elementID = FRESH_ID;
    ai.x = fits ? static_cast<int>(wholeX) : 0;
    ai.y = fits ? static_cast<int>(wholeY) : 0;
    ai.layerID = layerID;
    ai.groupID = type->groupID;
    ai.actorID = type->ID;
    ai.actorType = type;
    std::shared_ptr<Actor> actor = createActor(ai);
    if (!fits) actor->setXY(wholeX, wholeY, false, true);
    actor->initScripts();
    runCreationListeners(*actor);
    return actor.get();
}

void ActorRegistry::createActorInNextScene(ActorType* type, double x, double y, int layerID) {
    if (refusedSpawn("createActorInNextScene", type, x, y)) return;
    actorsToCreateInNextScene.push_back(DeferredActor{type, x, y, layerID});
}

std::vector<Actor*> ActorRegistry::retiredActors() const {
    std::vector<Actor*> out;
    for (const auto& [type, pool] : retired_)
        for (const auto& [order, actor] : pool) out.push_back(actor);
    return out;
}

void ActorRegistry::createActorInNextSceneByOrder(ActorType* type, double x, double y, int layerOrder) {
    if (refusedSpawn("createActorInNextScene", type, x, y)) return;
    actorsToCreateInNextScene.push_back(DeferredActor{type, x, y, layerOrder, true});
}

void ActorRegistry::loadDeferredActors() {
    std::vector<DeferredActor> queue = std::exchange(actorsToCreateInNextScene, {});
    for (const DeferredActor& d : queue) {
        if (d.byOrder)
            engine.createActorOfType(d.type, d.x, d.y, d.layer);
        else
            createActorOfType(d.type, d.x, d.y, d.layer);
    }
}

void ActorRegistry::loadActors(const std::map<int, ActorInstance>& placed) {
    std::unordered_map<const Actor*, int> order;
    for (const auto& [key, ai] : placed) {
        std::shared_ptr<Actor> actor = createActor(ai);
        order[actor.get()] = ai.orderInLayer;
        engine.actorsToCreate.push_back(actor.get());
    }
    // Draw order: the placed actors of each layer by their order in the layer.
    // Duplicate or gapped orders are sorted (stable) and renumbered from 0.
    // The layers the placed actors went on, in the order first met.
    std::vector<ActorLayer*> placedOn;
    for (const auto& [a, o] : order)
        if (a->layer && std::find(placedOn.begin(), placedOn.end(), a->layer) == placedOn.end())
            placedOn.push_back(a->layer);
    for (ActorLayer* layer : placedOn) {
        auto& container = layer->getActorContainer();
        std::vector<Actor*> members;
        for (const auto& child : container.children()) {
            auto* a = dynamic_cast<Actor*>(child.get());
            if (a && order.count(a)) members.push_back(a);
        }
        std::stable_sort(members.begin(), members.end(),
                         [&](const Actor* a, const Actor* b) { return order[a] < order[b]; });
        for (std::size_t i = 0; i < members.size(); ++i) container.setChildIndex(members[i], static_cast<int>(i));
    }
}

// ---------------------------------------------------------------- look-ups

void ActorRegistry::enterLive(Actor& actor) {
    allActors[actor.ID] = &actor;
    if (actor.liveIndex >= 0) return;
    actor.liveIndex = static_cast<int>(live_.size());
    live_.push_back(&actor);
}

void ActorRegistry::leaveLive(Actor& actor) {
    auto it = allActors.find(actor.ID);
    if (it != allActors.end() && it->second == &actor) allActors.erase(it);
    if (actor.liveIndex < 0) return;
    // The last one takes the hole: the walk order is the order of arrival, disturbed by departures.
    Actor* last = live_.back();
    live_[static_cast<std::size_t>(actor.liveIndex)] = last;
    last->liveIndex = actor.liveIndex;
    live_.pop_back();
    actor.liveIndex = -1;
}

Actor* ActorRegistry::getActor(int ID) const {
    auto it = allActors.find(ID);
    return it == allActors.end() ? nullptr : it->second;
}

const std::vector<Actor*>& ActorRegistry::getActorsOfType(const ActorType* type) const {
    if (!type) {
        platform::trace("Error: getActorsOfType was passed a null type");
        return emptyActors();
    }
    auto it = actorsOfType.find(type->ID);
    return it == actorsOfType.end() ? emptyActors() : it->second;
}

const std::vector<Actor*>* ActorRegistry::getRecycledActorsOfType(const ActorType& type) const {
    auto it = recycledActorsOfType.find(type.ID);
    return it == recycledActorsOfType.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------- pools

Actor* ActorRegistry::getRecycledActorOfTypeOnLayer(ActorType* type, double x, double y, int layerID) {
    if (!type) {
        platform::trace("Tried to create actor with null or invalid type.");
        return nullptr;
    }
    // Refused before the pool is searched: a hit and a miss refuse alike,
    // and no actor is revived at a place it cannot stand at.
    if (refusedSpawn("getRecycledActorOfType", type, x, y)) return nullptr;
    recycledActorsOfType.try_emplace(type->ID);
    Actor* actor = nullptr;
    if (auto retired = retired_.find(type->ID); retired != retired_.end() && !retired->second.empty())
        actor = retired->second.begin()->second;
    if (!actor) return createActorOfType(type, x, y, layerID);

    unretire(*actor);
    ++actor->life;
    actor->createTime = static_cast<double>(platform::Timer::getTimer());
    enterLive(*actor);
    actor->dead = actor->dying = actor->recycled = actor->killLeaveScreen = false;
    actor->switchToDefaultAnimation();
    if (actor->customizedBehaviors) {
        actor->customizedBehaviors = false;
        actor->behaviors.reset();
        Engine::initBehaviors(actor->behaviors, &type->behaviorValues, actor, &engine, false);
    } else {
        actor->enableAllBehaviors();
    }
    if (actor->body) ActorBody::revive(*actor);
    actor->registry.clear();
    actor->enableActorDrawing();
    actor->setXY(x, y, false, true);
    // A body's actor takes its box from the body only at its next step.
    if (actor->physicsMode == PhysicsMode::NORMAL_PHYSICS) {
        actor->colX = x;
        actor->colY = y;
    }
    actor->setAngle(0, false);
    actor->setIgnoreGravity(actor->defaultGravity);
    actor->setAlpha(1);
    actor->realScaleX = actor->realScaleY = 1;
    if (actor->bodyDef) actor->continuousCollision = actor->bodyDef->bullet;
    actor->updateDrawingMatrix(true);
    moveActorToLayer(*actor, getLayerById(layerID));
    actor->initScripts();
    runCreationListeners(*actor);
    return actor;
}

Actor* ActorRegistry::getRecycledActorOfType(ActorType* type, double x, double y, int position) {
    ActorLayer* layer = getLayerByOrder(position);
    Actor* actor = getRecycledActorOfTypeOnLayer(type, x, y, layer ? layer->getLayerID() : -1);
    if (actor && Engine::paused) {
        actor->updateDrawingMatrix();
        actor->pause();
    }
    return actor;
}

void ActorRegistry::recycleActor(Actor* actor) {
    if (!actor || actor->recycled || actor->destroyed) return;
    if (actor->dying || actor->dead) {
        // Its death listeners ran already; the end of the step removes it.
        platform::trace("recycleActor refused: " + actor->toString() + " is dying");
        return;
    }
    auto typeList = engine.whenTypeGroupDiesListeners.find(actor->type);
    ListenerTable<const void*, ActorBase*>::ListPtr groupList;
    if (Group* g = getGroup(actor->getGroupID())) groupList = engine.whenTypeGroupDiesListeners.find(g);
    // Marked first: a listener that recycles or kills the actor again is
    // ignored. It joins the free entries of its pool only at the end: a
    // listener that spawns its type from the pool (a respawn) gets another
    // actor, never this one half-way through its retirement.
    actor->recycled = true;
    Engine::invokeListeners(actor->whenKilledListeners);
    ActorBase* self = actor;
    if (typeList) Engine::invokeListeners(*typeList, self);
    if (groupList) Engine::invokeListeners(*groupList, self);
    if (actor->destroyed) return;

    if (actor->isHUD) actor->unanchorFromScreen();
    // The body too: revived, it is again switched off outside the screen bounds.
    if (actor->alwaysSimulate) actor->makeSometimesSimulate();
    actor->firstMove = false;
    actor->setXY(PARK, PARK, false, true);
    actor->colX = actor->colY = PARK;
    actor->killLeaveScreen = false;
    actor->lastScreenState = actor->lastSceneState = false;
    actor->cancelTweens();
    actor->clearFilters();
    actor->resetBlendMode();
    actor->setAlpha(1);
    actor->realScaleX = actor->realScaleY = 1;
    actor->switchToDefaultAnimation();
    actor->disableActorDrawing();
    actor->removeAttachedImages();
    // The body's contacts end (region exits included) and it leaves the simulation.
    if (actor->body) ActorBody::retire(*actor);
    actor->removeAllListeners();
    actor->resetListeners();
    removeActorFromLayer(*actor);
    actor->xSpeed = actor->ySpeed = actor->rSpeed = 0;
    actor->continuousCollision = false;
    engine.tasks.removeTasksOf(*actor);
    leaveLive(*actor);
    retire(*actor);
}

void ActorRegistry::removeActor(Actor* actor) {
    if (!actor) return;
    auto owner = owned_.find(actor);
    if (owner == owned_.end()) return;  // not ours, or removed already
    std::shared_ptr<Actor> keep = owner->second;
    leaveLive(*actor);
    removeActorFromLayer(*actor);
    for (auto& [id, g] : groups_) g->removeChild(actor);
    actor->destroy();
    leaveLists(actorsOfType, poolKeyOf(*actor), actor);
    // A removed actor is never revived: it leaves its pool at once, so no
    // list keeps a pointer to it once it is gone.
    leaveLists(recycledActorsOfType, poolKeyOf(*actor), actor);
    unretire(*actor);
    std::erase(engine.actorsToCreate, static_cast<ActorBase*>(actor));
    engine.tasks.removeTasksOf(*actor);
    owned_.erase(owner);
    // `keep` lets the object outlive a walk that reached it; scripts see it as destroyed.
    graveyard_.push_back(std::move(keep));
}

void ActorRegistry::retire(Actor& actor) {
    // Only actors of the pools (made here) are revived.
    if (owned_.count(&actor)) retired_[poolKeyOf(actor)].emplace(actor.poolOrder, &actor);
}

void ActorRegistry::unretire(Actor& actor) {
    auto it = retired_.find(poolKeyOf(actor));
    if (it != retired_.end() && it->second.erase({actor.poolOrder, &actor}) > 0) return;
    for (auto& [key, pool] : retired_) pool.erase({actor.poolOrder, &actor});
}

void ActorRegistry::optimizePool() {
    for (auto& [id, pool] : recycledActorsOfType) {
        std::vector<Actor*> retired;
        for (Actor* a : pool)
            if (a && a->recycled) retired.push_back(a);
        for (Actor* a : retired) removeActor(a);
    }
}

// ---------------------------------------------------------------- the frame

void ActorRegistry::updateActors(double elapsed, std::vector<ActorBase*>& died) {
    WalkGuard walking(walkDepth_);
    snapshot_.clear();
    snapshot_.assign(live_.begin(), live_.end());
    const double cx = Engine::cameraX / Engine::SCALE, cy = Engine::cameraY / Engine::SCALE;
    for (Actor* a : snapshot_) {
        if (a->liveIndex < 0) continue;  // retired or removed by an earlier actor's listener
        if (a->dead || a->recycled || a->destroyed) continue;
        const bool normal = a->physicsMode == PhysicsMode::NORMAL_PHYSICS;
        const bool bodyOn = normal && a->body && a->body->IsEnabled();
        bool onScreen = false;
        if (!normal || bodyOn)
            onScreen = a->colX + a->cacheWidth >= cx - Engine::paddingLeft &&
                       a->colY + a->cacheHeight >= cy - Engine::paddingTop &&
                       cx + Engine::screenWidth + Engine::paddingRight > a->colX &&
                       cy + Engine::screenHeight + Engine::paddingBottom > a->colY;
        a->isOnScreenCache = onScreen || a->isHUD;
        if (normal && !a->body) continue;
        if (a->killLeaveScreen && !onScreen) {
            recycleActor(a);
            continue;
        }
        const bool step = normal ? (bodyOn || a->alwaysSimulate || a->isHUD) : (onScreen || a->alwaysSimulate || a->isHUD);
        if (!step) continue;
        const bool wasDying = a->dying;
        a->innerUpdate(elapsed, false);
        if (!wasDying && a->dying) died.push_back(a);
    }
}

void ActorRegistry::bookkeeping() {
    WalkGuard walking(walkDepth_);
    snapshot_.clear();
    snapshot_.assign(live_.begin(), live_.end());
    for (Actor* a : snapshot_) {
        if (a->liveIndex < 0) continue;
        if (a->physicsMode == PhysicsMode::NORMAL_PHYSICS && !a->body) {
            if (a->dead || a->dying) removeActor(a);
            continue;
        }
        if (a->dead || a->dying) {
            removeActor(a);
        } else if (a->updateMatrix || a->resetOrigin) {
            a->updateDrawingMatrix(true);
            a->updateMatrix = a->resetOrigin = false;
        } else if (a->smoothMove && (a->drawX != a->realX || a->drawY != a->realY)) {
            a->updateDrawingMatrix(true);
        }
    }
    graveyard_.clear();
}

void ActorRegistry::drawActors(G& g) {
    WalkGuard walking(walkDepth_);
    // A listener may create or kill actors: the walk goes over a copy.
    drawSnapshot_.assign(live_.begin(), live_.end());
    for (Actor* a : drawSnapshot_) {
        if (a->liveIndex < 0 || a->destroyed || a->whenDrawingListeners.empty() || !a->layer) continue;
        platform::display::Graphics* overlay = a->layer->getOverlayGraphics();
        if (!overlay) continue;
        g.graphics = overlay;
        g.translateToActor(a);
        g.resetGraphicsSettings();
        Engine::invokeListeners(a->whenDrawingListeners, &g, 0.0, 0.0);
    }
}

}  // namespace velmora
