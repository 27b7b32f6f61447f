#include "models/actor/Actor.h"

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "behavior/Behavior.h"
#include "behavior/Script.h"
#include "behavior/ScriptNumbers.h"
#include "utils/Numbers.h"
#include "engine/ActorRegistry.h"
#include "engine/Config.h"
#include "engine/Engine.h"
#include "input/Input.h"
#include "graphics/BitmapAnimation.h"
#include "graphics/BitmapWrapper.h"
#include "graphics/G.h"
#include "graphics/fonts/Label.h"
#include "models/actor/ActorLayer.h"
#include "models/actor/Group.h"
#include "models/collision/Masklist.h"
#include "models/resource/ActorType.h"
#include "models/resource/Animation.h"
#include "models/resource/Sprite.h"
#include "physics/ActorBody.h"
#include "physics/CollisionDispatch.h"
#include "physics/PhysicsWorld.h"
#include "physics/ShapeFactory.h"
#include "platform/Trace.h"
#include "utils/Utils.h"
#include "utils/motion/TweenManager.h"

namespace velmora {

namespace {

const platform::SourcePos& initScriptsPos() {
    static const platform::SourcePos pos{"velmora/models/actor/Actor", __LINE__, "Actor", "initScripts"};
    return pos;
}

// int(floor(v + 0.5)), kept in a double: a place beyond the Int range
// (an actor may walk that far) keeps its whole-number value instead of an
// undefined conversion. From 2^52 on every double is whole already, and
// adding the half would round an odd one up.
double roundHalfUp(double v) {
    constexpr double allWhole = 4503599627370496.0;  // 2^52
    return std::fabs(v) >= allWhole ? v : std::floor(v + 0.5);
}

double halfFloor(double size) { return std::floor(size * 0.5); }

// A tween's seconds to whole milliseconds, truncated toward zero, with the
// script API's rule for every tween (scriptnumbers::tweenMilliseconds): a
// negative duration lands at the next step, a huge one is clamped (its
// milliseconds would not fit an Int), a non-finite one is refused.
std::optional<int> toMs(double seconds, const char* operation) {
    return scriptnumbers::tweenMilliseconds(seconds, operation);
}

// Box2D asserts on non-finite values and turns numbers beyond what it can
// square in floats into NaN: a body never receives such a value from a
// script. `what` names the value in the trace ("the position is ").
bool refusedBeyond(const Actor& actor, const char* operation, std::initializer_list<double> values, double limit,
                   const char* what) {
    for (double v : values) {
        if (numbers::usable(v, limit)) continue;
        platform::trace(std::string(operation) + " refused for " + actor.toString() + ": " + what +
                        "not a finite number within the physics range");
        return true;
    }
    return false;
}

// A body position in pixels.
bool refusedPosition(const Actor& actor, const char* operation, std::initializer_list<double> pixels) {
    return refusedBeyond(actor, operation, pixels, static_cast<double>(ShapeFactory::MAX_EXTENT) * Engine::physicsScale,
                         "the position is ");
}

// A body speed (physics units, or radians, per second): far larger ones make
// impulses that cancel to NaN in other bodies.
bool refusedSpeed(const Actor& actor, const char* operation, std::initializer_list<double> speeds) {
    return refusedBeyond(actor, operation, speeds, ShapeFactory::MAX_EXTENT, "the speed is ");
}

// A place of an actor in any physics mode: a NaN or infinite one would make
// its box overlap nothing and leave every screen and scene test (an actor
// that is recycled when it leaves the screen would go at the next step).
bool refusedPlace(const Actor& actor, const char* operation, std::initializer_list<double> pixels) {
    return refusedBeyond(actor, operation, pixels, std::numeric_limits<double>::max(), "the position is ");
}

// An angle, a turning speed or any other number an actor without a body
// keeps: anything finite.
bool refusedNumber(const Actor& actor, const char* operation, std::initializer_list<double> values) {
    return refusedBeyond(actor, operation, values, numbers::ANY, "");
}

// Any other number the body keeps as a float.
bool refusedNonFinite(const Actor& actor, const char* operation, std::initializer_list<double> values) {
    return refusedBeyond(actor, operation, values, std::numeric_limits<float>::max(), "");
}

std::unique_ptr<Animation>& recycledAnimationSlot() {
    static std::unique_ptr<Animation> animation;
    return animation;
}

}  // namespace

Actor* Actor::lastCollided = nullptr;

Animation* Actor::recycledAnimation() {
    auto& slot = recycledAnimationSlot();
    if (!slot)
        slot = std::make_unique<Animation>(-1, "recyclingDefault", nullptr, std::map<int, Hitbox>{},
                                           std::map<int, FixtureDef>{}, false, false, 1, 1, 0.0, 0.0,
                                           std::vector<int>{10}, 1, 1, 1);
    return slot.get();
}

void Actor::resetStatics() {
    lastCollided = nullptr;
}

// ---------------------------------------------------------------- construction

Actor::Actor(Engine* eng) : engine(eng) {
    setName("Unknown");
    tweenProps.xy.doOnUpdate([this] { updateTweenXY(); });
    tweenProps.angle.doOnUpdate([this] { updateTweenAngle(); });
    tweenProps.alpha.doOnUpdate([this] { updateTweenAlpha(); });
    tweenProps.realScaleXY.doOnUpdate([this] { updateTweenScaleXY(); });
    HITBOX = std::make_shared<Mask>();
    setShape(HITBOX);
}

Actor::~Actor() {
    // A body still in a world goes with its owner (once: the world forgets it).
    destroyBody();
    forgetContacts();
    // Masks hold a plain back reference to their parent.
    setShape(nullptr);
    if (HITBOX) HITBOX->assignTo(nullptr);
    for (auto& [name, list] : shapeMap)
        if (list) list->assignTo(nullptr);
    clearSimpleCollisions();
    if (lastCollided == this) lastCollided = nullptr;
}

void Actor::initialize(const ActorArgs& args) {
    engine = args.engine;
    actorRegistry = args.registry;
    physicsMode = args.physicsMode;
    if (Engine::NO_PHYSICS && physicsMode == PhysicsMode::NORMAL_PHYSICS) physicsMode = PhysicsMode::SIMPLE_PHYSICS;
    solid = !args.sensor;
    autoScale = args.autoScale;
    ignoreGravity = defaultGravity = args.ignoreGravity;
    ID = args.ID;
    groupID = args.groupID;
    type = args.type;
    typeID = type ? type->ID : -1;
    sprite = args.sprite;

    if (sprite) {
        for (auto& [id, animation] : sprite->animations) {
            if (!animation) continue;
            addAnim(*animation);
            if (id == sprite->defaultAnimation) defaultAnim = animation->animName;
        }
    }
    addAnim(*recycledAnimation());

    // Body or mask.
    if (args.bodyDef) continuousCollision = args.bodyDef->bullet;
    if (args.shapeMask) {
        setShape(args.shapeMask);
        isTerrain = true;
    } else if (physicsMode == PhysicsMode::NORMAL_PHYSICS) {
        ActorBody::build(*this, args);
    }

    if (defaultAnim) {
        switchAnimation(*defaultAnim, defaultShapeChanged());
        if (currAnimation) currAnimation->setFrame(0);
    }

    if (sprite) {
        setLocation(args.x, args.y);
    } else if (args.shapeMask) {
        cacheWidth = args.width;
        cacheHeight = args.height;
    } else if (physicsMode == PhysicsMode::NORMAL_PHYSICS && body &&
               !refusedPosition(*this, "create", {args.x, args.y})) {
        body->SetTransform(b2Vec2(static_cast<float>(args.x / Engine::physicsScale),
                                  static_cast<float>(args.y / Engine::physicsScale)),
                           body->GetAngle());
    }

    const BehaviorInstanceMap* values = args.behaviorValues;
    if (values) {
        customizedBehaviors = true;
    } else if (type) {
        values = &type->behaviorValues;
    }
    if (args.layerID != -1 && actorRegistry) actorRegistry->moveActorToLayer(*this, actorRegistry->getLayerById(args.layerID));
    Engine::initBehaviors(behaviors, values, this, engine, false);
}

void Actor::destroyBody() {
    if (!body) return;
    // A body only ever lives in the current world: an old world's
    // destruction has taken its bodies from their owners.
    ActorBody::destroy(*this);
    body = nullptr;
}

std::string Actor::toString() const {
    return "[Actor " + std::to_string(ID) + "," + name() + "]";
}

bool Actor::isPausable() const { return type && type->pausable; }

// ---------------------------------------------------------------- death

void Actor::die() {
    // Guarded, unlike a bare death mark: a second call would run the death
    // listeners still in the lists again (a type's or group's listener would
    // count one death twice), and a recycled actor is not in the scene to die.
    if (dying || dead || recycled || destroyed) {
        platform::trace("die refused: " + toString() + " is already dying, recycled or destroyed");
        return;
    }
    dying = true;
    ListenerTable<const void*, ActorBase*>::ListPtr typeList, groupList;
    if (engine) {
        typeList = engine->whenTypeGroupDiesListeners.find(type);
        if (Group* g = getGroup()) groupList = engine->whenTypeGroupDiesListeners.find(g);
    }
    Engine::invokeListeners(whenKilledListeners);
    ActorBase* self = this;
    if (typeList) Engine::invokeListeners(*typeList, self);
    if (groupList) Engine::invokeListeners(*groupList, self);
    removeAllListeners();
}

void Actor::destroy() {
    if (destroyed) return;
    destroyed = true;
    for (auto& [name, animation] : animationMap)
        if (animation) animation->setVisible(false);
    Utils::removeAllChildren(*this);
    destroyBody();
    forgetContacts();
    tweenProps.cancel();
    lastCollided = nullptr;
    currAnimation = nullptr;
    animationMap.clear();
    defaultAnim.reset();
    fixtureMap.clear();
    originMap.clear();
    label = nullptr;
    attachedImages.clear();
    whenCreatedListeners.clear();
    whenUpdatedListeners.clear();
    whenDrawingListeners.clear();
    whenKilledListeners.clear();
    mouseOverListeners.clear();
    positionListeners.clear();
    collisionListeners.clear();
    positionListenerCount = collisionListenerCount = 0;
    registry.clear();
    clearSimpleCollisions();
    contactCount = 0;
    collisionsCount = 0;
    bodyDef = nullptr;
    behaviors.destroy();
}

void Actor::initScripts() {
    if (physicsMode == PhysicsMode::MINIMAL_PHYSICS) {
        handlesCollisions = false;
        return;
    }
    handlesCollisions = true;
    behaviors.initScripts();
    whenCreatedListeners.dispatchAt(initScriptsPos());
}

// ---------------------------------------------------------------- per-step update

void Actor::tellMouse(int state) {
    mouseState = state;
    Engine::invokeListeners(mouseOverListeners, state);
}

bool Actor::hasCollisionListeners(int typeKey, int groupKey) const {
    if (collisionListenerCount > 0) return true;
    if (!engine) return false;
    return engine->collisionListeners.count(typeKey) || engine->collisionListeners.count(groupKey);
}

void Actor::innerUpdate(double elapsed, bool hudCheck) {
    if (paused || isCamera || dying || dead || destroyed) return;
    if (hudCheck && (isHUD || alwaysSimulate)) return;

    if (!mouseOverListeners.empty()) {
        if (isMouseOver()) {
            if (mouseState <= 0)
                tellMouse(1);
            else
                mouseState = 2;
            if (Input::mousePressed)
                tellMouse(3);
            else if (Input::mouseDown)
                tellMouse(4);
            if (Input::mouseReleased) tellMouse(5);
        } else {
            if (mouseState > 0)
                tellMouse(-1);
            else if (mouseState == -1)
                mouseState = 0;
        }
        if (dying || destroyed) return;
    }

    const int typeKey = typeID;
    const int groupKey = Actor::groupKey(groupID);

    if (physicsMode == PhysicsMode::NORMAL_PHYSICS && hasCollisionListeners(typeKey, groupKey)) {
        handleCollisions();
        if (destroyed) return;
    }

    internalUpdate(elapsed, true);

    if (physicsMode == PhysicsMode::SIMPLE_PHYSICS) {
        if (hasCollisionListeners(typeKey, groupKey)) handleCollisionsSimple();
        disposeRemovedCollisionInfo();
    }

    if (physicsMode != PhysicsMode::MINIMAL_PHYSICS) Engine::invokeListeners(whenUpdatedListeners, elapsed);
    if (destroyed) return;

    if (positionListenerCount > 0 ||
        (engine && (engine->typeGroupPositionListeners.contains(typeKey) ||
                    engine->typeGroupPositionListeners.contains(groupKey))))
        checkScreenState();
    // The label is the actor's child: it shows at the actor's opacity through
    // the display tree, so its opacity is not copied from the actor here
    // (copying it would show a half-faded actor's label at a quarter, and
    // overwrite the opacity a script gave the label).
}

void Actor::internalUpdate(double elapsed, bool animate) {
    if (paused) return;
    if (physicsMode != PhysicsMode::NORMAL_PHYSICS) {
        if (physicsMode == PhysicsMode::SIMPLE_PHYSICS && !ignoreGravity && !isHUD && engine) {
            xSpeed += engine->gravityX * elapsed * 0.001;
            ySpeed += engine->gravityY * elapsed * 0.001;
        }
        if (xSpeed != 0 || ySpeed != 0) {
            resetReal(realX, realY);
            const double k = elapsed * (10.0 / Engine::STEP_SIZE) * 0.01;
            moveActorBy(xSpeed * k, ySpeed * k, false);
        }
        if (rSpeed != 0) realAngle += rSpeed * elapsed * 0.001;
        if (fixedRotation) {
            rSpeed = 0;
            realAngle = 0;
        }
    } else if (body) {
        const b2Vec2& p = body->GetPosition();
        realX = p.x * Engine::physicsScale;
        realY = p.y * Engine::physicsScale;
        resetReal(realX, realY);
        realAngle = body->GetAngle() * RAD_TO_DEG;
    }

    // A NaN on either side counts as a change.
    if (!(realX == lastX) || !(realY == lastY) || !(realAngle == lastAngle) || !(realScaleX == lastScale.x) ||
        !(realScaleY == lastScale.y))
        updateMatrix = true;
    lastX = realX;
    lastY = realY;
    lastAngle = realAngle;
    lastScale.setTo(realScaleX, realScaleY);

    if (animate && currAnimation) currAnimation->update(elapsed);
}

bool Actor::isMouseOver() {
    double mx, my;
    if (!isHUD) {
        double sx = layer ? layer->getScrollFactorX() : 1;
        double sy = layer ? layer->getScrollFactorY() : 1;
        mx = (sx * Engine::cameraX + Input::mouseX) / Engine::SCALE;
        my = (sy * Engine::cameraY + Input::mouseY) / Engine::SCALE;
    } else {
        double hx = 0, hy = 0;
        if (layer) {
            auto& c = layer->getActorContainer();
            hx = c.x();
            hy = c.y();
        }
        mx = (Input::mouseX - hx) / Engine::SCALE;
        my = (Input::mouseY - hy) / Engine::SCALE;
    }
    const double sx = std::fabs(realScaleX), sy = std::fabs(realScaleY);
    const double ox = currOrigin.x, oy = currOrigin.y;
    const double ax = ox * (sx - 1), bx = (cacheWidth - ox) * (sx - 1);
    const double ay = oy * (sy - 1), by = (cacheHeight - oy) * (sy - 1);
    if (physicsMode != PhysicsMode::NORMAL_PHYSICS && (ox != cacheWidth * 0.5 || oy != cacheHeight * 0.5))
        resetReal(realX, realY);
    double left = colX - ax, top = colY - ay;
    if (rotation() != 0) {
        const double px = ox * sx + left, py = oy * sy + top;
        const double dx = mx - px, dy = my - py;
        const double a = rotation() * DEG_TO_RAD;
        mx = std::cos(a) * dx + std::sin(a) * dy + px;
        my = py - std::sin(a) * dx + std::cos(a) * dy;
    }
    double right = cacheWidth + left + ax + bx, bottom = cacheHeight + top + ay + by;
    if (isHUD && engine && !engine->isHUDZoomable && engine->zoomMultiplier != 0) {
        left /= engine->zoomMultiplier;
        top /= engine->zoomMultiplier;
        right /= engine->zoomMultiplier;
        bottom /= engine->zoomMultiplier;
    }
    return left <= mx && top <= my && mx < right && my < bottom;
}

bool Actor::isMouseDown() { return isMouseOver() && Input::mouseDown; }
bool Actor::isMousePressed() { return isMouseOver() && Input::mousePressed; }
bool Actor::isMouseReleased() { return isMouseOver() && Input::mouseReleased; }
bool Actor::isMouseHover() { return isMouseOver() && !Input::mouseDown; }

void Actor::follow(Actor* actor) {
    if (!actor) return;
    if (physicsMode != PhysicsMode::NORMAL_PHYSICS) {
        moveActorBy(actor->getXCenter() - realX, actor->getYCenter() - realY, true, false);
    } else if (body && actor->body) {
        body->SetTransform(actor->body->GetPosition(), body->GetAngle());
    }
}

void Actor::followWithOffset(Actor* actor, int offsetX, int offsetY) {
    if (!actor) return;
    if (physicsMode != PhysicsMode::NORMAL_PHYSICS) {
        moveActorBy(actor->getXCenter() + offsetX - realX, actor->getYCenter() + offsetY - realY, true, false);
    } else if (body && actor->body) {
        b2Vec2 p = actor->body->GetWorldCenter();
        p.x += static_cast<float>(offsetX / Engine::physicsScale);
        p.y += static_cast<float>(offsetY / Engine::physicsScale);
        if (refusedPosition(*this, "followWithOffset", {p.x * Engine::physicsScale, p.y * Engine::physicsScale}))
            return;
        body->SetTransform(p, body->GetAngle());
    }
}

void Actor::pause() {
    if (!type) {
        platform::trace("pause refused: " + toString() + " has no actor type");
        return;
    }
    if (!type->pausable) return;
    tweenProps.pause();
    for (const auto& b : behaviors.behaviors())
        if (b && b->script) b->script->pauseTweens();
    paused = true;
    if (body && physicsMode == PhysicsMode::NORMAL_PHYSICS) PhysicsWorld::setPaused(body, true);
}

void Actor::unpause() {
    if (!type) {
        platform::trace("unpause refused: " + toString() + " has no actor type");
        return;
    }
    if (!type->pausable) return;
    tweenProps.unpause();
    for (const auto& b : behaviors.behaviors())
        if (b && b->script) b->script->unpauseTweens();
    paused = false;
    if (body && physicsMode == PhysicsMode::NORMAL_PHYSICS) PhysicsWorld::setPaused(body, false);
}

void Actor::checkScreenState() {
    const bool onScreen = isOnScreen();
    const bool inScene = onScreen || isInScene();
    const bool enteredScreen = onScreen && !lastScreenState;
    const bool exitedScreen = lastScreenState && !onScreen;
    const bool enteredScene = inScene && !lastSceneState;
    const bool exitedScene = lastSceneState && !inScene;
    Engine::invokeListeners(positionListeners, enteredScreen, exitedScreen, enteredScene, exitedScene);
    if (engine) {
        const auto& pos = Engine::dispatchPosition(5);
        engine->typeGroupPositionListeners.dispatchAt(Actor::groupKey(groupID), false, pos, enteredScreen, exitedScreen,
                                                      enteredScene, exitedScene);
        engine->typeGroupPositionListeners.dispatchAt(typeID, false, pos, enteredScreen, exitedScreen, enteredScene,
                                                      exitedScene);
    }
    lastScreenState = onScreen;
    lastSceneState = inScene;
}

// ---------------------------------------------------------------- listeners, behaviours, values

// The records of this actor's own registrations stay: removeAllListeners
// still takes those listeners out of the lists they went into when the actor
// dies or is recycled, instead of leaving them there for good.
void Actor::resetListeners() {
    whenUpdatedListeners.clear();
    whenDrawingListeners.clear();
    whenKilledListeners.clear();
    mouseOverListeners.clear();
    positionListeners.clear();
    collisionListeners.clear();
    positionListenerCount = 0;
    collisionListenerCount = 0;
}

bool Actor::refuseAfterDestroy(const char* operation) const {
    if (!destroyed) return false;
    platform::trace(std::string(operation) + " refused: " + toString() + " is destroyed");
    return true;
}

Value Actor::say(const std::string& behaviorName, const std::string& message, const ValueList& args) {
    if (refuseAfterDestroy("say")) return Value();
    return behaviors.call2(behaviorName, message, args);
}

Value Actor::shout(const std::string& message, const ValueList& args) {
    if (refuseAfterDestroy("shout")) return Value();
    return behaviors.call(message, args);
}

Value Actor::getValue(const std::string& behaviorName, const std::string& attributeName) {
    if (refuseAfterDestroy("getValue")) return Value();
    return behaviors.getAttribute(behaviorName, attributeName);
}

void Actor::setValue(const std::string& behaviorName, const std::string& attributeName, const Value& value) {
    if (refuseAfterDestroy("setValue")) return;
    behaviors.setAttribute(behaviorName, attributeName, value);
}

void Actor::enableAllBehaviors() {
    for (const auto& b : behaviors.behaviors())
        if (b) b->enabled = true;
}

bool Actor::hasBehavior(const std::string& name) const { return behaviors.hasBehavior(name); }

bool Actor::isBehaviorEnabled(const std::string& name) const { return behaviors.isBehaviorEnabled(name); }

void Actor::setActorValue(const std::string& name, const Value& value) {
    if (refuseAfterDestroy("setActorValue")) return;
    registry[name] = value;
}

Value Actor::getActorValue(const std::string& name) const {
    auto it = registry.find(name);
    return it == registry.end() ? Value() : it->second;
}

bool Actor::hasActorValue(const std::string& name) const { return !getActorValue(name).isNull(); }

// ---------------------------------------------------------------- appearance

void Actor::addAnim(Animation& animation) {
    const std::string& animName = animation.animName;
    if (physicsMode == PhysicsMode::NORMAL_PHYSICS) {
        fixtureMap[animName] = &animation.physicsShapes;
    } else {
        std::vector<std::shared_ptr<Mask>> masks;
        if (physicsMode == PhysicsMode::SIMPLE_PHYSICS) {
            masks.reserve(animation.simpleShapes.size());
            for (const auto& [id, box] : animation.simpleShapes) masks.push_back(box.clone());
        }
        shapeMap[animName] = std::make_shared<Masklist>(masks, this);
    }
    animationMap[animName] = std::make_shared<BitmapAnimation>(animation);
    originMap[animName] = platform::display::Point(animation.originX, animation.originY);
}

void Actor::addAnimation(const std::string& animName, std::shared_ptr<BitmapAnimation> animation) {
    animationMap[animName] = std::move(animation);
}

namespace {

// Two shapes as they lie on the body: each moved by its own shift (physics
// units), with the arithmetic of the refit, so that a shape compares equal
// to the fixture made from it. Vertices are compared in order.
bool sameShape(const b2Shape* a, b2Vec2 da, const b2Shape* b, b2Vec2 db) {
    if (!a || !b) return a == b;
    if (a->GetType() != b->GetType()) return false;
    if (a->GetType() == b2Shape::e_circle) {
        auto* ca = static_cast<const b2CircleShape*>(a);
        auto* cb = static_cast<const b2CircleShape*>(b);
        const b2Vec2 pa = ca->m_p + da, pb = cb->m_p + db;
        return ca->m_radius == cb->m_radius && pa.x == pb.x && pa.y == pb.y;
    }
    if (a->GetType() == b2Shape::e_polygon) {
        auto* pa = static_cast<const b2PolygonShape*>(a);
        auto* pb = static_cast<const b2PolygonShape*>(b);
        if (pa->m_count != pb->m_count) return false;
        for (int i = 0; i < pa->m_count; ++i) {
            const b2Vec2 va = pa->m_vertices[i] + da, vb = pb->m_vertices[i] + db;
            if (va.x != vb.x || va.y != vb.y) return false;
        }
    }
    return true;
}

// An animation's shapes lie on the body moved from the frame centre to the
// origin point. The shapes of two animations, or an animation's and the
// body's, are compared where they would lie on the body: the same box around
// two different origins lies in two places, and a body that kept the old one
// would be misplaced against its frame.
b2Vec2 bodyShift(const Actor& a, const std::string& animName) {
    auto anim = a.animationMap.find(animName);
    if (anim == a.animationMap.end() || !anim->second) return b2Vec2(0, 0);
    auto o = a.originMap.find(animName);
    const platform::display::Point origin = o == a.originMap.end() ? platform::display::Point() : o->second;
    const double ox = anim->second->model.frameWidth * 0.5 - origin.x;
    const double oy = anim->second->model.frameHeight * 0.5 - origin.y;
    return b2Vec2(static_cast<float>(ox / Engine::physicsScale), static_cast<float>(oy / Engine::physicsScale));
}

// The convex pieces a definition puts on the body (a split polygon has several).
std::vector<const b2Shape*> pieces(const FixtureDef& d) {
    std::vector<const b2Shape*> out;
    for (const auto& piece : d.shapes) out.push_back(piece.get());
    if (out.empty() && d.shape) out.push_back(d.shape);
    return out;
}

// Whether two animations' fixture lists differ enough that the body must be refitted.
bool fixturesDiffer(const std::map<int, FixtureDef>* a, b2Vec2 da, const std::map<int, FixtureDef>* b, b2Vec2 db) {
    if (!a || !b || a->size() != b->size() || a->size() != 1) return true;
    const FixtureDef& fa = a->begin()->second;
    const FixtureDef& fb = b->begin()->second;
    if (fa.isSensor != fb.isSensor || fa.groupID != fb.groupID) return true;
    const std::vector<const b2Shape*> pa = pieces(fa), pb = pieces(fb);
    if (pa.size() != pb.size()) return true;
    for (std::size_t i = 0; i < pa.size(); ++i)
        if (!sameShape(pa[i], da, pb[i], db)) return true;
    return false;
}

}  // namespace

void Actor::switchAnimation(const std::string& animName, bool force) {
    if (destroyed) return;
    if (animName == currAnimationName && !force) return;
    auto found = animationMap.find(animName);
    if (found == animationMap.end() || !found->second) return;
    std::shared_ptr<BitmapAnimation> a = found->second;

    if (currAnimation) removeChild(currAnimation);

    if (physicsMode == PhysicsMode::NORMAL_PHYSICS && body && !force) {
        auto oldIt = fixtureMap.find(currAnimationName);
        auto newIt = fixtureMap.find(animName);
        force = fixturesDiffer(oldIt == fixtureMap.end() ? nullptr : oldIt->second, bodyShift(*this, currAnimationName),
                               newIt == fixtureMap.end() ? nullptr : newIt->second, bodyShift(*this, animName));
    }

    currAnimationName = animName;
    currAnimation = a.get();
    a->set_filter(bitmapFilters ? *bitmapFilters : platform::display::FilterList{});
    a->setVisible(drawActor);
    addChild(a);

    const double frameW = a->model.frameWidth;
    const double frameH = a->model.frameHeight;
    platform::display::Point origin = originMap.count(animName) ? originMap[animName] : platform::display::Point();
    const double ox = frameW * 0.5 - origin.x;
    const double oy = frameH * 0.5 - origin.y;

    if (force && body && physicsMode == PhysicsMode::NORMAL_PHYSICS) {
        ActorBody::refit(*this, animName, ox, oy);
    } else if (physicsMode == PhysicsMode::SIMPLE_PHYSICS) {
        auto s = shapeMap.find(animName);
        if (s != shapeMap.end() && s->second) {
            setShape(s->second);
            HITBOX = s->second;
        }
    }

    cacheWidth = frameW;
    cacheHeight = frameH;

    // The body's image box follows every animation change, refitted or not:
    // the screen-bounds rule reads it at every step.
    if (body) {
        if (BodyData* bd = PhysicsWorld::data(body)) {
            bd->origin.Set(static_cast<float>(-origin.x / Engine::physicsScale),
                           static_cast<float>(-origin.y / Engine::physicsScale));
            bd->size.Set(static_cast<float>(cacheWidth / Engine::physicsScale),
                         static_cast<float>(cacheHeight / Engine::physicsScale));
        }
    }
    if (physicsMode == PhysicsMode::NORMAL_PHYSICS && body) updateBodyScale();
    setOriginPoint(static_cast<int>(origin.x), static_cast<int>(origin.y));
    // realX, realY hold the origin point, where the body is, and not the
    // collision box's left and top edges: taking those here would make a
    // smoothly moving actor jump back by half its size at every animation
    // change, and a region following it would be misplaced for a step.
    if (physicsMode == PhysicsMode::NORMAL_PHYSICS && body)
        resetReal(body->GetPosition().x * Engine::physicsScale, body->GetPosition().y * Engine::physicsScale);
    updateChildrenPositions();
    updateMatrix = true;
    a->reset();
}

void Actor::switchToDefaultAnimation() {
    if (!defaultAnim) return;
    switchAnimation(*defaultAnim, defaultShapeChanged());
    if (currAnimation) currAnimation->setFrame(0);
}

int Actor::getCurrentFrame() const { return currAnimation ? currAnimation->getCurrentFrame() : 0; }

void Actor::setCurrentFrame(int frame) {
    if (currAnimation) currAnimation->setFrame(frame);
}

int Actor::getNumFrames() const { return currAnimation ? currAnimation->getNumFrames() : 0; }

std::shared_ptr<platform::display::BitmapData> Actor::getCurrentImage() const {
    return currAnimation ? currAnimation->getCurrentImage() : nullptr;
}

void Actor::drawImage(G& g) {
    if (!currAnimation) return;
    double dx = 0, dy = 0;
    // A turned actor: the offset that turns the image about its centre, as
    // the actor itself is drawn, rather than about its top-left corner (for
    // either direction of turning).
    if (realAngle != 0) {
        drawMatrix.identity();
        drawMatrix.translate(cacheWidth * 0.5 * Engine::SCALE, cacheHeight * 0.5 * Engine::SCALE);
        drawMatrix.scale(realScaleX, realScaleY);
        drawMatrix.rotate(realAngle * DEG_TO_RAD);
        drawMatrix.translate(colX * Engine::SCALE, colY * Engine::SCALE);
        dx = transformMatrix.tx - drawMatrix.tx;
        dy = transformMatrix.ty - drawMatrix.ty;
    }
    currAnimation->draw(g, dx, dy, realAngle * DEG_TO_RAD, g.alpha);
}

bool Actor::isAnimationPlaying() const { return currAnimation && !currAnimation->isFinished(); }

void Actor::reloadAnimationGraphics(int animationID) {
    if (!sprite) return;
    if (animationID == -1) {
        for (auto& [id, animation] : sprite->animations) {
            if (!animation) continue;
            auto it = animationMap.find(animation->animName);
            if (it != animationMap.end() && it->second) it->second->framesUpdated();
        }
        updateChildrenPositions();
        return;
    }
    Animation* animation = sprite->getAnimation(animationID);
    if (!animation) return;
    auto it = animationMap.find(animation->animName);
    if (it == animationMap.end() || !it->second) return;
    it->second->framesUpdated();
    if (it->second.get() == currAnimation) updateChildrenPositions();
}

void Actor::enableActorDrawing() {
    drawActor = true;
    if (currAnimation) currAnimation->setVisible(true);
}

void Actor::disableActorDrawing() {
    drawActor = false;
    if (currAnimation) currAnimation->setVisible(false);
}

namespace {

// One axis of smooth motion: the drawn coordinate chases the real one.
double smoothStep(double drawn, double real, double minMove, double maxMove, double multiplier) {
    const double d = real - drawn;
    const double m = multiplier * d;
    if (d > minMove) {
        if (m <= minMove) return drawn + minMove;
        if (d <= maxMove) return drawn + m;
        return real;
    }
    if (d < -minMove) {
        if (m >= -minMove) return drawn - minMove;
        if (d >= -maxMove) return drawn + m;
        return real;
    }
    return real;
}

}  // namespace

void Actor::updateDrawingMatrix(bool force) {
    if (paused && !force) return;
    if (smoothMove) {
        if (!firstMove) {
            drawX = realX;
            drawY = realY;
            firstMove = true;
        }
        moveXDistance = realX - drawX;
        moveYDistance = realY - drawY;
        drawX = smoothStep(drawX, realX, minMove, maxMove, moveMultiplier);
        drawY = smoothStep(drawY, realY, minMove, maxMove, moveMultiplier);
    } else if (physicsMode != PhysicsMode::NORMAL_PHYSICS || !body) {
        drawX = realX;
        drawY = realY;
    } else {
        drawX = body->GetPosition().x * Engine::physicsScale;
        drawY = body->GetPosition().y * Engine::physicsScale;
    }

    transformPoint.setTo((currOrigin.x - cacheWidth * 0.5) * Engine::SCALE,
                         (currOrigin.y - cacheHeight * 0.5) * Engine::SCALE);
    transformMatrix.identity();
    transformMatrix.translate(-transformPoint.x, -transformPoint.y);
    transformMatrix.scale(realScaleX, realScaleY);
    if (realAngle != 0) transformMatrix.rotate(realAngle * DEG_TO_RAD);
    double px = drawX, py = drawY;
    if (Config::pixelsnap) {
        px = std::floor(px + 0.5);
        py = std::floor(py + 0.5);
    }
    transformMatrix.translate(px * Engine::SCALE, py * Engine::SCALE);
    setMatrix(transformMatrix);
}

void Actor::updateChildrenPositions() {
    platform::display::Point anchor;
    if (currAnimation) anchor.setTo(-currAnimation->x(), -currAnimation->y());
    if (anchor == cacheAnchor) return;
    cacheAnchor = anchor;
    // Attached images hold a copy of the anchor: hand them the new one.
    for (auto& image : attachedImages)
        if (auto* wrapper = dynamic_cast<BitmapWrapper*>(image.get())) {
            wrapper->cacheParentAnchor = cacheAnchor;
            wrapper->updateScale();
        }
    if (label) {
        label->cacheParentAnchor = cacheAnchor;
        label->updatePosition();
    }
}

void Actor::setFilter(const platform::display::FilterList& filters) {
    if (!bitmapFilters) bitmapFilters.emplace();
    bitmapFilters->insert(bitmapFilters->end(), filters.begin(), filters.end());
    if (currAnimation) currAnimation->set_filter(*bitmapFilters);
}

void Actor::clearFilters() {
    bitmapFilters.reset();
    if (currAnimation) currAnimation->set_filter({});
}

void Actor::removeAttachedImages() {
    for (auto& image : attachedImages) {
        if (auto* wrapper = dynamic_cast<BitmapWrapper*>(image.get())) wrapper->cacheParentAnchor.setTo(0, 0);
        if (image && image->parent() == this) removeChild(image);
    }
    attachedImages.clear();
}

void Actor::setOriginPoint(int x, int y) {
    double px, py;
    if (physicsMode == PhysicsMode::NORMAL_PHYSICS && body) {
        px = body->GetPosition().x;
        py = body->GetPosition().y;
    } else {
        px = realX / Engine::physicsScale;
        py = realY / Engine::physicsScale;
    }
    const platform::display::Point old = currOffset;
    const double angle = (physicsMode == PhysicsMode::NORMAL_PHYSICS && body) ? body->GetAngle() : realAngle * DEG_TO_RAD;
    // Whole numbers kept as doubles: an origin at the edge of the int range
    // must not overflow on the way.
    const double deg = std::trunc(angle * RAD_TO_DEG);
    const double nx = std::trunc(x - cacheWidth * 0.5);
    const double ny = std::trunc(y - cacheHeight * 0.5);
    if ((std::trunc(currOffset.x) != nx || std::trunc(currOffset.y) != ny) && deg != 0) {
        const double a1 = std::atan2(-currOffset.y, -currOffset.x) + angle;
        const double a2 = std::atan2(-ny, -nx) + angle;
        const double d1 = std::sqrt(currOffset.y * currOffset.y + currOffset.x * currOffset.x);
        const double d2 = std::sqrt(nx * nx + ny * ny);
        const double f1x = std::floor(std::cos(a1) * d1 + currOrigin.x + 0.5);
        const double f1y = std::floor(std::sin(a1) * d1 + currOrigin.y + 0.5);
        const double f2x = std::floor(x + std::cos(a2) * d2 + 0.5);
        const double f2y = std::floor(y + std::sin(a2) * d2 + 0.5);
        px += (f1x - f2x) / Engine::physicsScale;
        py += (f1y - f2y) / Engine::physicsScale;
    }
    currOrigin.setTo(x, y);
    currOffset.setTo(nx, ny);
    px += (currOffset.x - old.x) / Engine::physicsScale;
    py += (currOffset.y - old.y) / Engine::physicsScale;
    if (physicsMode == PhysicsMode::NORMAL_PHYSICS && body) {
        if (!refusedPosition(*this, "setOriginPoint", {px * Engine::physicsScale, py * Engine::physicsScale}))
            body->SetTransform(b2Vec2(static_cast<float>(px), static_cast<float>(py)), body->GetAngle());
    } else {
        realX = px * Engine::physicsScale;
        realY = py * Engine::physicsScale;
    }
    resetOrigin = true;
}

bool Actor::defaultShapeChanged() const {
    if (physicsMode != PhysicsMode::NORMAL_PHYSICS) return true;
    const std::map<int, FixtureDef>* defs = nullptr;
    if (defaultAnim) {
        auto it = fixtureMap.find(*defaultAnim);
        if (it != fixtureMap.end()) defs = it->second;
    }
    const b2Fixture* fixture = body ? body->GetFixtureList() : nullptr;
    if (fixture && fixture->GetShape()) {
        if (!defs || defs->size() != 1) return true;
        const FixtureDef& d = defs->begin()->second;
        if (d.isSensor != fixture->IsSensor()) return true;
        const FixtureData* fd = PhysicsWorld::data(fixture);
        if (d.groupID != (fd ? fd->groupID : 3)) return true;
        // A split polygon is several fixtures: it is refitted, as two shapes are.
        const std::vector<const b2Shape*> p = pieces(d);
        if (p.size() != 1) return true;
        // The definition is compared where the refit would put it (moved to
        // the origin point), not where the data gives it (around the frame
        // centre): otherwise an actor whose origin is not the centre would be
        // refitted, and lose its contacts, at every recycling.
        return !sameShape(p.front(), bodyShift(*this, *defaultAnim), fixture->GetShape(), b2Vec2(0, 0));
    }
    return defs && !defs->empty();
}

// ---------------------------------------------------------------- layers and drawing order

int Actor::getLayerID() const { return layer ? layer->getLayerID() : -1; }

std::string Actor::getLayerName() const { return layer ? layer->getLayerName() : std::string(); }

int Actor::getLayerOrder() const { return layer ? layer->getLayerOrder() : -1; }

void Actor::moveToLayer(ActorLayer* target) {
    if (isHUD || !target || !actorRegistry) return;
    actorRegistry->moveActorToLayer(*this, target);
}

void Actor::bringForward() {
    if (!isHUD && actorRegistry) actorRegistry->bringForward(*this);
}

void Actor::sendBackward() {
    if (!isHUD && actorRegistry) actorRegistry->sendBackward(*this);
}

void Actor::bringToFront() {
    if (isHUD || !actorRegistry) return;
    actorRegistry->bringToFront(*this);
    moveToTop();
}

void Actor::sendToBack() {
    if (isHUD || !actorRegistry) return;
    actorRegistry->sendToBack(*this);
    moveToBottom();
}

void Actor::moveToTop() {
    if (auto* c = parent()) c->setChildIndex(this, c->numChildren() - 1);
}

void Actor::moveToBottom() {
    if (auto* c = parent()) c->setChildIndex(this, 0);
}

void Actor::moveUp() {
    auto* c = parent();
    if (!c) return;
    int i = c->getChildIndex(this);
    if (i < c->numChildren() - 1) c->setChildIndex(this, i + 1);
}

void Actor::moveDown() {
    auto* c = parent();
    if (!c) return;
    int i = c->getChildIndex(this);
    if (i > 0) c->setChildIndex(this, i - 1);
}

int Actor::getZIndex() const {
    auto* c = parent();
    return c ? c->getChildIndex(this) : -1;
}

void Actor::setZIndex(int index) {
    auto* c = parent();
    if (!c) return;
    index = std::max(0, std::min(index, c->numChildren() - 1));
    c->setChildIndex(this, index);
}

// ---------------------------------------------------------------- position

double Actor::getX(bool rounded) const {
    double v;
    if (!Engine::NO_PHYSICS && physicsMode == PhysicsMode::NORMAL_PHYSICS && body) {
        if (isRegion || isTerrainRegion)
            v = body->GetPosition().x * Engine::physicsScale - cacheWidth * 0.5;
        else
            v = body->GetPosition().x * Engine::physicsScale - halfFloor(cacheWidth) - currOffset.x;
    } else {
        v = realX - halfFloor(cacheWidth) - currOffset.x;
    }
    return rounded ? roundHalfUp(v) : v;
}

double Actor::getY(bool rounded) const {
    double v;
    if (!Engine::NO_PHYSICS && physicsMode == PhysicsMode::NORMAL_PHYSICS && body) {
        if (isRegion || isTerrainRegion)
            v = body->GetPosition().y * Engine::physicsScale - cacheHeight * 0.5;
        else
            v = body->GetPosition().y * Engine::physicsScale - halfFloor(cacheHeight) - currOffset.y;
    } else {
        v = realY - halfFloor(cacheHeight) - currOffset.y;
    }
    return rounded ? roundHalfUp(v) : v;
}

double Actor::getXCenter() const {
    if (physicsMode == PhysicsMode::NORMAL_PHYSICS && body)
        return roundHalfUp(body->GetWorldCenter().x * Engine::physicsScale - currOffset.x);
    return realX - currOffset.x;
}

double Actor::getYCenter() const {
    if (physicsMode == PhysicsMode::NORMAL_PHYSICS && body)
        return roundHalfUp(body->GetWorldCenter().y * Engine::physicsScale - currOffset.y);
    return realY - currOffset.y;
}

double Actor::getScreenX() const { return isHUD ? getX(true) : getX(true) - Engine::cameraX / Engine::SCALE; }

double Actor::getScreenY() const { return isHUD ? getY(true) : getY(true) - Engine::cameraY / Engine::SCALE; }

void Actor::setX(double x, bool resetSpeed, bool noCollision) {
    if (refusedPlace(*this, "setX", {x})) return;
    double target = halfFloor(cacheWidth) + x + currOffset.x;
    if (physicsMode == PhysicsMode::SIMPLE_PHYSICS) {
        moveActorBy(target - realX, 0, noCollision || !continuousCollision, false);
    } else if (physicsMode == PhysicsMode::MINIMAL_PHYSICS) {
        resetReal(target, realY);
    } else if (body) {
        if (isRegion || isTerrainRegion) target = x;
        if (refusedPosition(*this, "setX", {target})) return;
        body->SetTransform(b2Vec2(static_cast<float>(target / Engine::physicsScale), body->GetPosition().y),
                           body->GetAngle());
        if (resetSpeed) body->SetLinearVelocity(b2Vec2(0, 0));
    }
    updateMatrix = true;
    if (snapOnSet) {
        drawX = realX;
        drawY = realY;
    }
}

void Actor::setY(double y, bool resetSpeed, bool noCollision) {
    if (refusedPlace(*this, "setY", {y})) return;
    double target = halfFloor(cacheHeight) + y + currOffset.y;
    if (physicsMode == PhysicsMode::SIMPLE_PHYSICS) {
        moveActorBy(0, target - realY, noCollision || !continuousCollision, false);
    } else if (physicsMode == PhysicsMode::MINIMAL_PHYSICS) {
        resetReal(realX, target);
    } else if (body) {
        if (isRegion || isTerrainRegion) target = y;
        if (refusedPosition(*this, "setY", {target})) return;
        body->SetTransform(b2Vec2(body->GetPosition().x, static_cast<float>(target / Engine::physicsScale)),
                           body->GetAngle());
        if (resetSpeed) body->SetLinearVelocity(b2Vec2(0, 0));
    }
    updateMatrix = true;
    if (snapOnSet) {
        drawX = realX;
        drawY = realY;
    }
}

void Actor::setXY(double x, double y, bool resetSpeed, bool noCollision) {
    if (refusedPlace(*this, "setXY", {x, y})) return;
    double tx = halfFloor(cacheWidth) + x + currOffset.x;
    double ty = halfFloor(cacheHeight) + y + currOffset.y;
    if (physicsMode == PhysicsMode::SIMPLE_PHYSICS) {
        moveActorBy(tx - realX, ty - realY, noCollision || !continuousCollision, false);
        if (colX == 0 && colY == 0) resetReal(realX, realY);
    } else if (physicsMode == PhysicsMode::MINIMAL_PHYSICS) {
        resetReal(tx, ty);
    } else if (body) {
        if (isRegion || isTerrainRegion) {
            tx = x;
            ty = y;
        }
        if (refusedPosition(*this, "setXY", {tx, ty})) return;
        body->SetTransform(b2Vec2(static_cast<float>(tx / Engine::physicsScale),
                                  static_cast<float>(ty / Engine::physicsScale)),
                           body->GetAngle());
        if (resetSpeed) body->SetLinearVelocity(b2Vec2(0, 0));
    }
    updateMatrix = true;
    if (snapOnSet) {
        drawX = realX;
        drawY = realY;
    }
}

void Actor::setLocation(double x, double y) {
    if (refusedPlace(*this, "setLocation", {x, y})) return;
    realX = x;
    realY = y;
    setXY(x, y, false, true);
}

bool Actor::bodyActive() const {
    if (!body) return false;
    return body->IsEnabled();
}

bool Actor::isOnScreen() const {
    if (physicsMode == PhysicsMode::NORMAL_PHYSICS && body && !bodyActive()) return false;
    const double cx = Engine::cameraX / Engine::SCALE, cy = Engine::cameraY / Engine::SCALE;
    const double x = getX(true), y = getY(true);
    return x + cacheWidth >= cx - Engine::paddingLeft && y + cacheHeight >= cy - Engine::paddingTop &&
           x < cx + Engine::screenWidth + Engine::paddingRight && y < cy + Engine::screenHeight + Engine::paddingBottom;
}

bool Actor::isInScene() const {
    if (physicsMode == PhysicsMode::NORMAL_PHYSICS && body && !bodyActive()) return false;
    const double x = getX(true), y = getY(true);
    return x + cacheWidth >= 0 && y + cacheHeight >= 0 && x < Engine::sceneWidth && y < Engine::sceneHeight;
}

void Actor::anchorToScreen() {
    if (isHUD || !actorRegistry) return;
    actorRegistry->moveActorToHUD(*this);
}

void Actor::unanchorFromScreen() {
    if (!isHUD || !actorRegistry) return;
    actorRegistry->moveActorToLayer(*this, cachedLayer);
}

// ---------------------------------------------------------------- velocity and forces

namespace {

// Whether pushing `amount` (an impulse, or a force or torque acting for
// `seconds`) into a body of that mass (or inertia) would make its speed
// `speed` infinite: the solver would turn that into NaN positions. Traced.
bool overflowsBody(const Actor& actor, const char* operation, b2Vec2 speed, b2Vec2 amount, float mass, float seconds) {
    if (!(mass > 0)) return false;  // Box2D moves nothing without mass
    const b2Vec2 after = speed + (seconds / mass) * amount;
    if (after.IsValid() && std::fabs(after.x) <= ShapeFactory::MAX_EXTENT &&
        std::fabs(after.y) <= ShapeFactory::MAX_EXTENT)
        return false;
    platform::trace(std::string(operation) + " refused for " + actor.toString() +
                    ": the body's speed would leave the physics range");
    return true;
}

// Normalises in place unless the length is below the smallest normal double.
// Scaled by the larger part first: the squares of a long or a short direction
// would overflow to infinity (the direction became nothing) or underflow to 0
// (it was left unnormalised), and a length past the largest double has no
// number.
void normalise(double& x, double& y) {
    const double larger = std::max(std::fabs(x), std::fabs(y));
    if (!(larger >= std::numeric_limits<double>::min()) || std::isinf(larger)) return;
    x /= larger;
    y /= larger;
    const double len = std::hypot(x, y);
    x /= len;
    y /= len;
}

}  // namespace

double Actor::getXVelocity() const {
    if (physicsMode == PhysicsMode::NORMAL_PHYSICS && body) return body->GetLinearVelocity().x;
    return xSpeed;
}

double Actor::getYVelocity() const {
    if (physicsMode == PhysicsMode::NORMAL_PHYSICS && body) return body->GetLinearVelocity().y;
    return ySpeed;
}

void Actor::setXVelocity(double v) {
    if (physicsMode == PhysicsMode::NORMAL_PHYSICS && body) {
        if (refusedSpeed(*this, "setXVelocity", {v})) return;
        body->SetLinearVelocity(b2Vec2(static_cast<float>(v), body->GetLinearVelocity().y));
        body->SetAwake(true);
    } else {
        // NaN or infinite: every step's move would be refused, with a trace each.
        if (refusedBeyond(*this, "setXVelocity", {v}, std::numeric_limits<double>::max(), "the speed is ")) return;
        xSpeed = v;
    }
}

void Actor::setYVelocity(double v) {
    if (physicsMode == PhysicsMode::NORMAL_PHYSICS && body) {
        if (refusedSpeed(*this, "setYVelocity", {v})) return;
        body->SetLinearVelocity(b2Vec2(body->GetLinearVelocity().x, static_cast<float>(v)));
        body->SetAwake(true);
    } else {
        // NaN or infinite: every step's move would be refused, with a trace each.
        if (refusedBeyond(*this, "setYVelocity", {v}, std::numeric_limits<double>::max(), "the speed is ")) return;
        ySpeed = v;
    }
}

// Both parts of a speed or a change of it are tested before either is set:
// one part refused must not leave the other applied.
bool Actor::refusedSpeeds(const char* operation, double vx, double vy) const {
    if (physicsMode == PhysicsMode::NORMAL_PHYSICS && body) return refusedSpeed(*this, operation, {vx, vy});
    return refusedBeyond(*this, operation, {vx, vy}, numbers::ANY, "the speed is ");
}

void Actor::setVelocity(double angle, double speed) {
    const double a = angle * DEG_TO_RAD;
    const double vx = std::cos(a) * speed, vy = std::sin(a) * speed;
    if (refusedSpeeds("setVelocity", vx, vy)) return;
    setXVelocity(vx);
    setYVelocity(vy);
}

void Actor::accelerateX(double dx) { setXVelocity(getXVelocity() + dx); }

void Actor::accelerateY(double dy) { setYVelocity(getYVelocity() + dy); }

void Actor::accelerate(double angle, double magnitude) {
    const double a = angle * DEG_TO_RAD;
    const double dx = std::cos(a) * magnitude, dy = std::sin(a) * magnitude;
    if (refusedSpeeds("accelerate", getXVelocity() + dx, getYVelocity() + dy)) return;
    accelerateX(dx);
    accelerateY(dy);
}

void Actor::applyImpulse(double dirX, double dirY, double magnitude) {
    if (physicsMode == PhysicsMode::NORMAL_PHYSICS && body) {
        if (dirX == 0 && dirY == 0) return;
        if (refusedNonFinite(*this, "applyImpulse", {dirX, dirY, magnitude})) return;
        normalise(dirX, dirY);
        const b2Vec2 impulse(static_cast<float>(dirX * magnitude), static_cast<float>(dirY * magnitude));
        if (overflowsBody(*this, "applyImpulse", body->GetLinearVelocity(), impulse, body->GetMass(), 1.0f)) return;
        body->ApplyLinearImpulse(impulse, body->GetWorldCenter(), true);
        return;
    }
    // Without a body as with one: a direction or magnitude that is no
    // number is refused whole (its finite part was applied at full
    // strength), and so is a change that leaves either speed without one.
    if (refusedNumber(*this, "applyImpulse", {dirX, dirY, magnitude})) return;
    normalise(dirX, dirY);
    const double dx = dirX * magnitude, dy = dirY * magnitude;
    if (refusedSpeeds("applyImpulse", getXVelocity() + dx, getYVelocity() + dy)) return;
    accelerateX(dx);
    accelerateY(dy);
}

void Actor::applyImpulseInDirection(double angle, double magnitude) {
    const double a = angle * DEG_TO_RAD;
    applyImpulse(std::cos(a), std::sin(a), magnitude);
}

void Actor::push(double dirX, double dirY, double magnitude) {
    if (physicsMode == PhysicsMode::NORMAL_PHYSICS && body) {
        if (dirX == 0 && dirY == 0) return;
        if (refusedNonFinite(*this, "push", {dirX, dirY, magnitude})) return;
        normalise(dirX, dirY);
        const b2Vec2 force(static_cast<float>(dirX * magnitude), static_cast<float>(dirY * magnitude));
        if (overflowsBody(*this, "push", body->GetLinearVelocity(), force, body->GetMass(), PhysicsWorld::STEP_SECONDS))
            return;
        body->ApplyForce(force, body->GetWorldCenter(), true);
        return;
    }
    applyImpulse(dirX, dirY, 0.01 * magnitude);
}

void Actor::pushInDirection(double angle, double magnitude) {
    const double a = angle * DEG_TO_RAD;
    push(std::cos(a), std::sin(a), magnitude);
}

void Actor::applyTorque(double torque) {
    if (physicsMode == PhysicsMode::NORMAL_PHYSICS && body) {
        if (refusedNonFinite(*this, "applyTorque", {torque})) return;
        if (overflowsBody(*this, "applyTorque", b2Vec2(body->GetAngularVelocity(), 0),
                          b2Vec2(static_cast<float>(torque), 0), body->GetInertia(), PhysicsWorld::STEP_SECONDS))
            return;
        body->ApplyTorque(static_cast<float>(torque), true);
    } else if (!fixedRotation) {
        if (refusedNumber(*this, "applyTorque", {torque, rSpeed - torque})) return;
        rSpeed -= torque;
    }
}

double Actor::getAngle() const {
    if (physicsMode == PhysicsMode::NORMAL_PHYSICS && body) return body->GetAngle();
    return realAngle * DEG_TO_RAD;
}

double Actor::getAngleInDegrees() const {
    if (physicsMode == PhysicsMode::NORMAL_PHYSICS && body) return body->GetAngle() * RAD_TO_DEG;
    return realAngle;
}

void Actor::setAngle(double angle, bool inRadians) {
    if (physicsMode == PhysicsMode::NORMAL_PHYSICS && body) {
        if (refusedNonFinite(*this, "setAngle", {angle})) return;
        body->SetTransform(body->GetPosition(), static_cast<float>(inRadians ? angle : angle * DEG_TO_RAD));
    } else {
        // An actor without a body refuses what one with a body refuses.
        const double degrees = inRadians ? angle * RAD_TO_DEG : angle;
        if (refusedNumber(*this, "setAngle", {degrees})) return;
        realAngle = degrees;
    }
    updateMatrix = true;
}

void Actor::rotate(double angle, bool inRadians) {
    if (physicsMode == PhysicsMode::NORMAL_PHYSICS && body) {
        if (refusedNonFinite(*this, "rotate", {angle})) return;
        body->SetTransform(body->GetPosition(),
                           body->GetAngle() + static_cast<float>(inRadians ? angle : angle * DEG_TO_RAD));
    } else {
        const double degrees = inRadians ? angle * RAD_TO_DEG : angle;
        if (refusedNumber(*this, "rotate", {degrees, realAngle + degrees})) return;
        realAngle += degrees;
    }
}

double Actor::getAngularVelocity() const {
    if (physicsMode == PhysicsMode::NORMAL_PHYSICS && body) return body->GetAngularVelocity();
    return rSpeed * DEG_TO_RAD;
}

void Actor::setAngularVelocity(double w) {
    if (physicsMode == PhysicsMode::NORMAL_PHYSICS && body) {
        if (refusedSpeed(*this, "setAngularVelocity", {w})) return;
        body->SetAngularVelocity(static_cast<float>(w));
        body->SetAwake(true);
    } else {
        if (refusedNumber(*this, "setAngularVelocity", {w * RAD_TO_DEG})) return;
        rSpeed = w * RAD_TO_DEG;
    }
}

void Actor::changeAngularVelocity(double dw) {
    if (physicsMode == PhysicsMode::NORMAL_PHYSICS && body) {
        if (refusedSpeed(*this, "changeAngularVelocity", {dw, body->GetAngularVelocity() + dw})) return;
        body->SetAngularVelocity(body->GetAngularVelocity() + static_cast<float>(dw));
        body->SetAwake(true);
    } else {
        if (refusedNumber(*this, "changeAngularVelocity", {dw * RAD_TO_DEG, rSpeed + dw * RAD_TO_DEG})) return;
        rSpeed += dw * RAD_TO_DEG;
    }
}

void Actor::makeAlwaysSimulate(bool alsoBody) {
    if (alwaysSimulate) return;
    if (alsoBody && body && physicsMode == PhysicsMode::NORMAL_PHYSICS) {
        PhysicsWorld::setAlwaysActive(body, true);
        PhysicsWorld* w = PhysicsWorld::current();
        if (w && !w->locked()) {
            body->SetEnabled(true);
            body->SetAwake(true);
        }
    }
    alwaysSimulate = true;
}

void Actor::makeSometimesSimulate(bool alsoBody) {
    if (!alwaysSimulate) return;
    if (alsoBody && body && physicsMode == PhysicsMode::NORMAL_PHYSICS) {
        PhysicsWorld::setAlwaysActive(body, false);
        PhysicsWorld* w = PhysicsWorld::current();
        // Box2D ends the body's contacts through the listener.
        if (w && !w->locked()) body->SetEnabled(false);
    }
    alwaysSimulate = false;
}

void Actor::updateBodyScale() {
    if (!autoScale || physicsMode != PhysicsMode::NORMAL_PHYSICS || !body) return;
    if (bodyDef && bodyDef->type == b2_staticBody) return;
    if (realScaleX == 0 || realScaleY == 0) return;
    ActorBody::scaleBody(*this, realScaleX, realScaleY);
}

// In normal physics the body's group is the one that collides (a body made
// by initFromBody may be in another group than the actor's field says).
int Actor::getGroupID() const {
    if (physicsMode == PhysicsMode::NORMAL_PHYSICS && body) return PhysicsWorld::bodyGroup(body);
    return groupID;
}

Group* Actor::getGroup() const { return actorRegistry ? actorRegistry->getGroup(getGroupID()) : nullptr; }

// ---------------------------------------------------------------- tweens

void Actor::moveTo(double x, double y, double duration, const EasingFunction* easing) {
    if (refusedPlace(*this, "moveTo", {x, y})) return;
    if (auto ms = toMs(duration, "moveTo")) tweenProps.xy.tween(getX(false), x, getY(false), y, easing, *ms);
}

void Actor::moveBy(double dx, double dy, double duration, const EasingFunction* easing) {
    moveTo(getX(false) + dx, getY(false) + dy, duration, easing);
}

void Actor::spinTo(double angle, double duration, const EasingFunction* easing) {
    if (refusedNumber(*this, "spinTo", {angle})) return;
    if (auto ms = toMs(duration, "spinTo")) tweenProps.angle.tween(getAngleInDegrees(), angle, easing, *ms);
}

void Actor::spinBy(double delta, double duration, const EasingFunction* easing) {
    spinTo(getAngleInDegrees() + delta, duration, easing);
}

void Actor::growTo(double scaleX, double scaleY, double duration, const EasingFunction* easing) {
    if (refusedNumber(*this, "growTo", {scaleX, scaleY})) return;
    if (auto ms = toMs(duration, "growTo"))
        tweenProps.realScaleXY.tween(realScaleX, scaleX, realScaleY, scaleY, easing, *ms);
}

void Actor::fadeTo(double alphaTarget, double duration, const EasingFunction* easing) {
    if (refusedNumber(*this, "fadeTo", {alphaTarget})) return;
    if (auto ms = toMs(duration, "fadeTo")) tweenProps.alpha.tween(alpha(), alphaTarget, easing, *ms);
}

void Actor::updateTweenXY() {
    if (physicsMode != PhysicsMode::NORMAL_PHYSICS) {
        moveActorBy(tweenProps.xy.value1 - getX(false), tweenProps.xy.value2 - getY(false), false, false);
        updateMatrix = true;
    } else {
        setXY(tweenProps.xy.value1, tweenProps.xy.value2);
    }
    if (tweenProps.xy.finished) resetReal(realX, realY);
}

void Actor::updateTweenAngle() {
    if (physicsMode != PhysicsMode::NORMAL_PHYSICS || !body)
        realAngle = tweenProps.angle.value;
    else if (!refusedNonFinite(*this, "spin", {tweenProps.angle.value}))
        body->SetTransform(body->GetPosition(), static_cast<float>(tweenProps.angle.value * DEG_TO_RAD));
    updateMatrix = true;
}

void Actor::updateTweenAlpha() { setAlpha(tweenProps.alpha.value); }

void Actor::updateTweenScaleXY() {
    realScaleX = tweenProps.realScaleXY.value1;
    realScaleY = tweenProps.realScaleXY.value2;
    updateBodyScale();
    // As for a move or a turn: a grow that lands after the actor's own
    // update in a step (a zero-length one made by another actor's listener)
    // is drawn in this frame, not one step late.
    updateMatrix = true;
}

// ---------------------------------------------------------------- collisions

void Actor::deliverCollision(Collision& event) {
    // A listener may end the contact (an animation change that refits the
    // body, recycling either actor) or move this actor: the event stays whole
    // until the delivery is over, so every listener gets the same event.
    Collision::Delivery delivery;
    Engine* dispatcher = engine;
    const CollisionDispatch::Sides sides = CollisionDispatch::sidesOf(*this, event);
    lastCollided = static_cast<Actor*>(event.otherActor);
    Engine::invokeListeners(collisionListeners, &event);
    // The actor's own listeners never take the hit from the engine's type and
    // group listeners: a bullet that recycles or removes itself on impact is
    // still heard by the (bullet, enemy) listeners, as one that dies is. Its
    // other side's event may have gone with it, so this is the only report.
    if (!dispatcher) return;
    CollisionDispatch::handleCollision(*dispatcher, *this, event, sides);
}

}  // namespace velmora
