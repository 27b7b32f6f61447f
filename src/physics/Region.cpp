#include "physics/Region.h"

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Engine.h"
#include "input/Input.h"
#include "models/collision/Hitbox.h"
#include "physics/RegionShapes.h"
#include "platform/Trace.h"
#include "utils/Numbers.h"

namespace velmora {

namespace {

// Sensors that only tell the region who is inside; in the body's group.
const RegionShapes::FixtureSpec SENSORS{.sensor = true, .groupID = -1000};

// Sizes as whole pixels; sizes beyond the Int range are held at its top, and
// a size that is no number at all (the entries refuse it; a shape's bounds
// may still bring one) is 0, never an undefined conversion.
int wholeSize(double v) {
    const double size = std::fabs(v);
    if (std::isnan(size)) return 0;
    return static_cast<int>(std::min(size, static_cast<double>(std::numeric_limits<int>::max())));
}
int roundedSize(double v) { return wholeSize(std::floor(std::fabs(v) + 0.5)); }

// The position of a queued or contained actor in a list of references.
std::vector<Ref<Actor>>::iterator find(std::vector<Ref<Actor>>& list, Actor* actor) {
    return std::find_if(list.begin(), list.end(), [actor](const Ref<Actor>& r) { return r.get() == actor; });
}

}  // namespace

std::shared_ptr<Region> Region::create(Engine* engine, b2World* world, double x, double y,
                                       const std::vector<RegionShape>& shapes,
                                       std::optional<platform::display::Rectangle> simpleBounds) {
    // Refused whole (traced), before a body exists: Box2D's body would stand
    // at the origin for a place that is no number.
    const bool physics = world && !Engine::NO_PHYSICS;
    if (RegionShapes::refusedPlace("Region", "", x, y, physics, x, y)) return nullptr;
    if (simpleBounds &&
        numbers::refused("Region", "", {simpleBounds->width, simpleBounds->height}, numbers::ANY, "the size"))
        return nullptr;
    auto region = std::make_shared<Region>(engine);
    region->setup(world, x, y, shapes, simpleBounds);
    return region;
}

Region::Region(Engine* eng) : Actor(eng) {}

Region::~Region() = default;

void Region::setup(b2World* world, double x, double y, const std::vector<RegionShape>& shapes,
                   std::optional<platform::display::Rectangle> bounds) {
    ID = -1;
    groupID = REGION_GROUP;
    isRegion = true;
    isTerrainRegion = false;
    alwaysSimulate = true;
    solid = false;
    ignoreGravity = defaultGravity = true;
    setName("Region");
    simpleBounds = bounds;
    if (!shapes.empty()) copy = shapes.front();

    const bool physics = world && !Engine::NO_PHYSICS;
    if (!physics) {
        physicsMode = PhysicsMode::SIMPLE_PHYSICS;
        double bw = 0, bh = 0;
        if (simpleBounds) {
            bw = simpleBounds->width;
            bh = simpleBounds->height;
        } else {
            // Shapes only (a script's region while the engine runs without a world): their bounds.
            RegionShapes::Bounds b;
            for (const auto& s : shapes) b.include(s);
            bw = b.pixelWidth();
            bh = b.pixelHeight();
        }
        const int w = roundedSize(bw), h = roundedSize(bh);
        regionWidth = originalWidth = cacheWidth = w;
        regionHeight = originalHeight = cacheHeight = h;
        // The mask takes the integer part of the bounds, the size fields
        // their rounded value: a region 10.7 wide reports 11 and tests a mask 10 wide.
        HITBOX = std::make_shared<Hitbox>(wholeSize(bw), wholeSize(bh), 0, 0, false, REGION_GROUP);
        setShape(HITBOX);
        currOffset = platform::display::Point(-w / 2.0, -h / 2.0);
        resetReal(x, y);
        return;
    }

    physicsMode = PhysicsMode::NORMAL_PHYSICS;
    fixedRotation = true;
    cacheWidth = cacheHeight = 1;
    regionWidth = originalWidth = regionHeight = originalHeight = 1;
    body = RegionShapes::createBody(*world, *this, b2_dynamicBody,
                                    REGION_GROUP,
                                    b2Vec2(static_cast<float>(x / Engine::physicsScale),
                                           static_cast<float>(y / Engine::physicsScale)));
    if (!body) return;
    body->SetSleepingAllowed(true);
    body->SetAwake(false);
    const auto added = RegionShapes::addShapes(*body, *this, shapes, SENSORS, "region");
    isCircle = added.circle;
    if (added.empty) return;
    regionWidth = originalWidth = cacheWidth = added.width;
    regionHeight = originalHeight = cacheHeight = added.height;
}

// ---------------------------------------------------------------- membership

void Region::addActor(Actor* actor) {
    if (!actor || actor->ID == -1) return;
    auto it = containedActors.find(actor->ID);
    if (it != containedActors.end()) {
        if (it->second.get() == actor) return;
        // A freed actor's entry under a reused ID: the new actor enters afresh.
        containedActors.erase(it);
    }
    containedActors.emplace(actor->ID, Ref<Actor>(actor));
    auto pending = find(justRemoved, actor);
    if (pending != justRemoved.end())
        justRemoved.erase(pending);  // it left and came back before anyone heard of it
    else
        justAdded.emplace_back(actor);
}

void Region::removeActor(Actor* actor) {
    if (!actor || actor->ID == -1) return;
    if (find(justRemoved, actor) != justRemoved.end()) return;
    auto it = containedActors.find(actor->ID);
    // Never an exit without an entry: an actor that is not inside cannot leave.
    if (it == containedActors.end() || it->second.get() != actor) return;
    containedActors.erase(it);
    justRemoved.emplace_back(actor);
}

bool Region::containsActor(const Actor* actor) const {
    if (!actor) return false;
    auto it = containedActors.find(actor->ID);
    return it != containedActors.end() && it->second.get() == actor;
}

void Region::regionAddActor(CollisionActor& actor) { addActor(dynamic_cast<Actor*>(&actor)); }

void Region::regionRemoveActor(CollisionActor& actor) { removeActor(dynamic_cast<Actor*>(&actor)); }

// ---------------------------------------------------------------- size and place

void Region::setRegionSize(double width, double height) {
    if (RegionShapes::refusedResize(*this, isCircle, regionWidth, regionHeight, width, height)) return;
    if (!RegionShapes::resize(*this, isCircle, width, height, SENSORS, "region")) return;
    // The top-left corner, unrounded, from the centre and the old size.
    const double left = body->GetPosition().x * Engine::physicsScale - regionWidth / 2;
    const double top = body->GetPosition().y * Engine::physicsScale - regionHeight / 2;
    regionWidth = cacheWidth = width;
    regionHeight = cacheHeight = height;
    setLocation(left, top);
}

void Region::setLocation(double x, double y) {
    // Both coordinates or neither: setX and setY alone would each refuse only their own.
    if (RegionShapes::refusedPlace("setLocation", toString(), x, y, body != nullptr, x + regionWidth / 2,
                                   y + regionHeight / 2))
        return;
    setX(x + regionWidth / 2);
    setY(y + regionHeight / 2);
}

void Region::follow(Actor* actor) {
    if (actor) RegionShapes::centreOn(*this, *actor);
}

bool Region::isMouseOver() {
    const double mx = (Engine::cameraX + Input::mouseX) / Engine::SCALE;
    const double my = (Engine::cameraY + Input::mouseY) / Engine::SCALE;
    const double left = getX(true), top = getY(true);
    return mx >= left && my >= top && mx < left + regionWidth && my < top + regionHeight;
}

// ---------------------------------------------------------------- the step

void Region::innerUpdate(double, bool) {
    if (destroyed) return;
    clearCollisionInfoList();
    if (!body) dropActorsOutside();
    reportQueue(justAdded, whenActorEntersListeners);
    if (destroyed) return;
    reportQueue(justRemoved, whenActorExitsListeners);
    if (destroyed) return;
    if (!mouseOverListeners.empty()) updateMouse();
}

void Region::dropActorsOutside() {
    // Collected first: removeActor changes the map.
    std::vector<Actor*> outside;
    for (auto it = containedActors.begin(); it != containedActors.end();) {
        Actor* a = it->second.get();
        if (!a) {
            // Freed since it entered: nobody can be told about it any more.
            it = containedActors.erase(it);
            continue;
        }
        const bool gone = a->destroyed || a->dead || a->recycled;
        const bool overlaps = !gone && HITBOX && a->HITBOX && a->HITBOX->parent && HITBOX->collide(*a->HITBOX);
        if (!overlaps) outside.push_back(a);
        ++it;
    }
    for (Actor* a : outside) removeActor(a);
}

void Region::reportQueue(std::vector<Ref<Actor>>& queue, ListenerList<ActorBase*>& listeners) {
    while (!queue.empty()) {
        Ref<Actor> ref = std::move(queue.back());
        queue.pop_back();
        Actor* a = ref.get();
        if (!a) continue;  // freed before it could be reported
        ActorBase* actor = a;
        Engine::invokeListeners(listeners, actor);
        if (destroyed) return;
    }
}

void Region::tellMouse(int state) {
    mouseState = state;
    Engine::invokeListeners(mouseOverListeners, state);
}

void Region::updateMouse() {
    if (isMouseOver()) {
        if (mouseState > 0)
            mouseState = 2;
        else
            tellMouse(1);
        if (Input::mousePressed)
            tellMouse(3);
        else if (Input::mouseDown)
            tellMouse(4);
        if (Input::mouseReleased) tellMouse(5);
    } else if (mouseState > 0) {
        tellMouse(-1);
    } else if (mouseState == -1) {
        mouseState = 0;
    }
}

}  // namespace velmora
