// The by-name record of the actor class: behaviours read and write the
// actor's fields and call its operations by name (messages, attribute
// tweens, the script API's reflective calls).
#include <cmath>

#include "graphics/fonts/Label.h"
#include "models/actor/Actor.h"
#include "models/actor/Group.h"
#include "utils/ClassInfo.h"
#include "utils/motion/EasingFunction.h"

namespace velmora {

namespace {

double numberAt(Args args, std::size_t i, double fallback) {
    return i < args.size() && !args[i].isNull() ? args[i].toFloat() : fallback;
}

// An actor met by a mask query (every actor of a scene is an Actor).
Value actorValue(CollisionActor* found) {
    Actor* actor = dynamic_cast<Actor*>(found);
    return actor ? Value::object(actor) : Value();
}

const EasingFunction* easingAt(Args args, std::size_t i) {
    return i < args.size() ? args[i].objectAs<EasingFunction>() : nullptr;
}

// A tween operation: leading numbers (missing ones take their defaults), then
// the duration in seconds (default 1) and an easing curve (default linear).
template <std::size_t N, class F>
ClassInfo<Actor>& tweenMethod(ClassInfo<Actor>& info, const char* name, const double (&defaults)[N], F call) {
    return info.rawMethod(
        name,
        [defaults, call](Actor& a, Args args) -> Value {
            double v[N];
            for (std::size_t i = 0; i < N; ++i) v[i] = numberAt(args, i, defaults[i]);
            call(a, v, numberAt(args, N, 1), easingAt(args, N + 1));
            return Value();
        },
        N + 2);
}

ClassInfo<Actor>& fields(ClassInfo<Actor>& info) {
    return info.field("createTime", &Actor::createTime)
        .field("ID", &Actor::ID)
        .field("groupID", &Actor::groupID)
        .field("typeID", &Actor::typeID)
        .field("recycled", &Actor::recycled)
        .field("paused", &Actor::paused)
        .field("isRegion", &Actor::isRegion)
        .field("isTerrainRegion", &Actor::isTerrainRegion)
        .field("isTerrain", &Actor::isTerrain)
        .field("destroyed", &Actor::destroyed)
        .field("drawActor", &Actor::drawActor)
        .field("isHUD", &Actor::isHUD)
        .field("alwaysSimulate", &Actor::alwaysSimulate)
        .field("isCamera", &Actor::isCamera)
        .field("killLeaveScreen", &Actor::killLeaveScreen)
        .field("physicsMode", &Actor::physicsMode)
        .field("autoScale", &Actor::autoScale)
        .field("dead", &Actor::dead)
        .field("dying", &Actor::dying)
        .field("fixedRotation", &Actor::fixedRotation)
        .field("ignoreGravity", &Actor::ignoreGravity)
        .field("defaultGravity", &Actor::defaultGravity)
        .field("collidable", &Actor::collidable)
        .field("solid", &Actor::solid)
        .field("resetOrigin", &Actor::resetOrigin)
        .field("realX", &Actor::realX)
        .field("realY", &Actor::realY)
        .field("realAngle", &Actor::realAngle)
        .field("realScaleX", &Actor::realScaleX)
        .field("realScaleY", &Actor::realScaleY)
        .field("lastX", &Actor::lastX)
        .field("lastY", &Actor::lastY)
        .field("lastAngle", &Actor::lastAngle)
        .field("colX", &Actor::colX)
        .field("colY", &Actor::colY)
        .field("xSpeed", &Actor::xSpeed)
        .field("ySpeed", &Actor::ySpeed)
        .field("rSpeed", &Actor::rSpeed)
        .field("continuousCollision", &Actor::continuousCollision)
        .field("cacheWidth", &Actor::cacheWidth)
        .field("cacheHeight", &Actor::cacheHeight)
        .field("currAnimationName", &Actor::currAnimationName)
        .property(
            "defaultAnim", [](Actor& a) { return a.defaultAnim ? Value(*a.defaultAnim) : Value(); },
            [](Actor& a, const Value& v) {
                if (v.isNull())
                    a.defaultAnim.reset();
                else
                    a.defaultAnim = v.toString();
            })
        .field("updateMatrix", &Actor::updateMatrix)
        // Attached and taken off through Labels only.
        .property("label", [](Actor& a) { return a.label ? Value::object(a.label.get()) : Value(); })
        .field("smoothMove", &Actor::smoothMove)
        .field("firstMove", &Actor::firstMove)
        .field("snapOnSet", &Actor::snapOnSet)
        .field("drawX", &Actor::drawX)
        .field("drawY", &Actor::drawY)
        .field("moveMultiplier", &Actor::moveMultiplier)
        .field("moveXDistance", &Actor::moveXDistance)
        .field("moveYDistance", &Actor::moveYDistance)
        .field("minMove", &Actor::minMove)
        .field("maxMove", &Actor::maxMove)
        .field("customizedBehaviors", &Actor::customizedBehaviors)
        .property("registry",
                  [](Actor& a) {
                      auto map = std::make_shared<ValueMap>();
                      for (const auto& [k, v] : a.registry) map->set(Value(k), v);
                      return Value(map);
                  },
                  [](Actor& a, const Value& v) {
                      a.registry.clear();
                      if (auto m = v.asMap())
                          for (const auto& [k, x] : *m) a.registry[k.toString()] = x;
                  })
        .field("positionListenerCount", &Actor::positionListenerCount)
        .field("collisionListenerCount", &Actor::collisionListenerCount)
        .field("mouseState", &Actor::mouseState)
        .field("lastScreenState", &Actor::lastScreenState)
        .field("lastSceneState", &Actor::lastSceneState)
        .field("isOnScreenCache", &Actor::isOnScreenCache)
        .field("handlesCollisions", &Actor::handlesCollisions)
        .field("contactCount", &Actor::contactCount)
        .field("collisionsCount", &Actor::collisionsCount)
        .field("_x", &Actor::_x)
        .field("_y", &Actor::_y)
        .field("listChecked", &Actor::listChecked);
}

ClassInfo<Actor>& operations(ClassInfo<Actor>& info) {
    info.method("toString", &Actor::toString)
        .method("getID", &Actor::getID)
        .method("getName", &Actor::getName)
        .method("getIsRegion", &Actor::getIsRegion)
        .method("getIsTerrainRegion", &Actor::getIsTerrainRegion)
        .method("isAlive", &Actor::isAlive)
        .method("isDying", &Actor::isDying)
        .method("isPausable", &Actor::isPausable)
        .method("getWidth", &Actor::getWidth)
        .method("getHeight", &Actor::getHeight)
        .method("die", &Actor::die)
        .method("destroy", &Actor::destroy)
        .method("initScripts", &Actor::initScripts)
        .method("cancelTweens", &Actor::cancelTweens)
        // the step
        .method("innerUpdate", &Actor::innerUpdate)
        .method("update", &Actor::update)
        .method("internalUpdate", &Actor::internalUpdate)
        .method("isMouseOver", &Actor::isMouseOver)
        .method("isMouseDown", &Actor::isMouseDown)
        .method("isMousePressed", &Actor::isMousePressed)
        .method("isMouseReleased", &Actor::isMouseReleased)
        .method("isMouseHover", &Actor::isMouseHover)
        .method("pause", &Actor::pause)
        .method("unpause", &Actor::unpause)
        .method("isPaused", &Actor::isPaused)
        .method("isAnchoredToScreen", &Actor::isAnchoredToScreen)
        .method("killSelfAfterLeavingScreen", &Actor::killSelfAfterLeavingScreen)
        .method("checkScreenState", &Actor::checkScreenState)
        .method("follow", &Actor::follow)
        .method("followWithOffset", &Actor::followWithOffset)
        // behaviours and values
        .method("resetListeners", &Actor::resetListeners)
        .method("say", &Actor::say, {Value::list({})})
        .method("shout", &Actor::shout, {Value::list({})})
        .method("getValue", &Actor::getValue)
        .method("setValue", &Actor::setValue)
        .method("enableAllBehaviors", &Actor::enableAllBehaviors)
        .method("enableBehavior", &Actor::enableBehavior)
        .method("disableBehavior", &Actor::disableBehavior)
        .method("hasBehavior", &Actor::hasBehavior)
        .method("isBehaviorEnabled", &Actor::isBehaviorEnabled)
        .method("setActorValue", &Actor::setActorValue)
        .method("getActorValue", &Actor::getActorValue)
        .method("hasActorValue", &Actor::hasActorValue)
        // appearance
        .method("switchAnimation", &Actor::switchAnimation, {Value(false)})
        .method("setAnimation", &Actor::setAnimation)
        .method("switchToDefaultAnimation", &Actor::switchToDefaultAnimation)
        .method("getAnimation", &Actor::getAnimation)
        .method("getCurrentFrame", &Actor::getCurrentFrame)
        .method("setCurrentFrame", &Actor::setCurrentFrame)
        .method("getNumFrames", &Actor::getNumFrames)
        .method("isAnimationPlaying", &Actor::isAnimationPlaying)
        .method("reloadAnimationGraphics", &Actor::reloadAnimationGraphics)
        .method("enableActorDrawing", &Actor::enableActorDrawing)
        .method("disableActorDrawing", &Actor::disableActorDrawing)
        .method("drawsImage", &Actor::drawsImage)
        .method("updateDrawingMatrix", &Actor::updateDrawingMatrix, {Value(false)})
        .method("updateChildrenPositions", &Actor::updateChildrenPositions)
        .method("clearFilters", &Actor::clearFilters)
        .method("resetBlendMode", &Actor::resetBlendMode)
        .method("removeAttachedImages", &Actor::removeAttachedImages)
        .method("setOriginPoint", &Actor::setOriginPoint)
        // layers and drawing order
        .method("getLayerID", &Actor::getLayerID)
        .method("getLayerName", &Actor::getLayerName)
        .method("getLayerOrder", &Actor::getLayerOrder)
        .method("bringForward", &Actor::bringForward)
        .method("sendBackward", &Actor::sendBackward)
        .method("bringToFront", &Actor::bringToFront)
        .method("sendToBack", &Actor::sendToBack)
        .method("moveToTop", &Actor::moveToTop)
        .method("moveToBottom", &Actor::moveToBottom)
        .method("moveUp", &Actor::moveUp)
        .method("moveDown", &Actor::moveDown)
        .method("getZIndex", &Actor::getZIndex)
        .method("setZIndex", &Actor::setZIndex)
        // position and motion
        .method("getX", &Actor::getX, {Value(true)})
        .method("getY", &Actor::getY, {Value(true)})
        .method("getXCenter", &Actor::getXCenter)
        .method("getYCenter", &Actor::getYCenter)
        .method("getScreenX", &Actor::getScreenX)
        .method("getScreenY", &Actor::getScreenY)
        .method("setX", &Actor::setX, {Value(false), Value(false)})
        .method("setY", &Actor::setY, {Value(false), Value(false)})
        .method("setXY", &Actor::setXY, {Value(false), Value(false)})
        .method("setXCenter", &Actor::setXCenter)
        .method("setYCenter", &Actor::setYCenter)
        .method("setLocation", &Actor::setLocation)
        .method("isOnScreen", &Actor::isOnScreen)
        .method("isInScene", &Actor::isInScene)
        .method("anchorToScreen", &Actor::anchorToScreen)
        .method("unanchorFromScreen", &Actor::unanchorFromScreen)
        .method("enableSmoothMotion", &Actor::enableSmoothMotion)
        .method("getXVelocity", &Actor::getXVelocity)
        .method("getYVelocity", &Actor::getYVelocity)
        .method("setXVelocity", &Actor::setXVelocity)
        .method("setYVelocity", &Actor::setYVelocity)
        .method("setVelocity", &Actor::setVelocity)
        .method("accelerateX", &Actor::accelerateX)
        .method("accelerateY", &Actor::accelerateY)
        .method("accelerate", &Actor::accelerate)
        .method("applyImpulse", &Actor::applyImpulse)
        .method("applyImpulseInDirection", &Actor::applyImpulseInDirection)
        .method("push", &Actor::push)
        .method("pushInDirection", &Actor::pushInDirection)
        .method("applyTorque", &Actor::applyTorque)
        .method("getAngle", &Actor::getAngle)
        .method("getAngleInDegrees", &Actor::getAngleInDegrees)
        .method("setAngle", &Actor::setAngle, {Value(true)})
        .method("rotate", &Actor::rotate, {Value(true)})
        .method("getAngularVelocity", &Actor::getAngularVelocity)
        .method("setAngularVelocity", &Actor::setAngularVelocity)
        .method("changeAngularVelocity", &Actor::changeAngularVelocity)
        .method("ignoresGravity", &Actor::ignoresGravity)
        .method("setIgnoreGravity", &Actor::setIgnoreGravity)
        .method("enableRotation", &Actor::enableRotation)
        .method("disableRotation", &Actor::disableRotation)
        .method("makeAlwaysSimulate", &Actor::makeAlwaysSimulate, {Value(true)})
        .method("makeSometimesSimulate", &Actor::makeSometimesSimulate, {Value(true)})
        .method("alwaysSimulates", &Actor::alwaysSimulates)
        .method("updateBodyScale", &Actor::updateBodyScale)
        .method("getGroup", &Actor::getGroup)
        .method("getGroupID", &Actor::getGroupID)
        // simple-physics movement
        .method("moveActorBy", &Actor::moveActorBy, {Value(true), Value(false)})
        .method("moveActorTo", &Actor::moveActorTo, {Value(true), Value(false)})
        .method("moveActorTowards", &Actor::moveActorTowards, {Value(true), Value(false)})
        .method("resetReal", &Actor::resetReal)
        .method("handleCollisionsSimple", &Actor::handleCollisionsSimple)
        .method("disposeRemovedCollisionInfo", &Actor::disposeRemovedCollisionInfo)
        .method("clearCollidedList", &Actor::clearCollidedList)
        .method("clearCollisionInfoList", &Actor::clearCollisionInfoList)
        .method("adjustByWidth", &Actor::adjustByWidth)
        .method("adjustByHeight", &Actor::adjustByHeight)
        // Kept for scripts that call them: they take an actor and do nothing.
        .rawMethod("moveCollideX", [](Actor&, Args) { return Value(); }, 1)
        .rawMethod("moveCollideY", [](Actor&, Args) { return Value(); }, 1)
        // mask queries: the actor found, or null
        .rawMethod(
            "collide",
            [](Actor& a, Args args) {
                const int group = static_cast<int>(numberAt(args, 0, 0));
                return actorValue(a.collide(group, numberAt(args, 1, a.realX), numberAt(args, 2, a.realY)));
            },
            3)
        .rawMethod(
            "collideWith",
            [](Actor& a, Args args) {
                Actor* other = args.size() > 0 ? args[0].objectAs<Actor>() : nullptr;
                if (!other) return Value();
                return actorValue(a.collideWith(*other, numberAt(args, 1, a.realX), numberAt(args, 2, a.realY)));
            },
            3)
        .rawMethod("getLastCollidedActor", [](Actor&, Args) { return actorValue(Actor::lastCollided); });
    static constexpr double xy[] = {0, 0};
    static constexpr double one[] = {0};
    static constexpr double scale[] = {1, 1};
    tweenMethod(info, "moveTo", xy, [](Actor& a, const double* v, double d, const EasingFunction* e) {
        a.moveTo(v[0], v[1], d, e);
    });
    tweenMethod(info, "moveBy", xy, [](Actor& a, const double* v, double d, const EasingFunction* e) {
        a.moveBy(v[0], v[1], d, e);
    });
    tweenMethod(info, "spinTo", one, [](Actor& a, const double* v, double d, const EasingFunction* e) {
        a.spinTo(v[0], d, e);
    });
    tweenMethod(info, "spinBy", one, [](Actor& a, const double* v, double d, const EasingFunction* e) {
        a.spinBy(v[0], d, e);
    });
    tweenMethod(info, "growTo", scale, [](Actor& a, const double* v, double d, const EasingFunction* e) {
        a.growTo(v[0], v[1], d, e);
    });
    tweenMethod(info, "fadeTo", one, [](Actor& a, const double* v, double d, const EasingFunction* e) {
        a.fadeTo(v[0], d, e);
    });
    return info;
}

}  // namespace

const ClassRecord& Actor::record() {
    static const ClassRecord& r = [] () -> const ClassRecord& {
        ClassInfo<Actor> info("Actor");
        info.noFactory();
        fields(info);
        operations(info);
        return info.registerClass();
    }();
    return r;
}

const ClassRecord& Group::record() {
    static const ClassRecord& r = ClassInfo<Group>("Group")
                                      .noFactory()
                                      .property(
                                          "list",
                                          [](Group& g) {
                                              ValueList members;
                                              members.reserve(g.list.size());
                                              for (Actor* a : g.list) members.push_back(Value::object(a));
                                              return Value::list(std::move(members));
                                          },
                                          [](Group& g, const Value& v) {
                                              g.list.clear();
                                              if (auto l = v.asList())
                                                  for (const Value& x : *l)
                                                      if (Actor* a = x.objectAs<Actor>()) g.list.push_back(a);
                                          })
                                      .field("name", &Group::name)
                                      .field("ID", &Group::ID)
                                      .field("sID", &Group::sID)
                                      .method("addChild", &Group::addChild)
                                      .method("removeChild", &Group::removeChild)
                                      .method("toString", &Group::toString)
                                      .registerClass();
    return r;
}

}  // namespace velmora
