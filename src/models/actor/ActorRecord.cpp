// The by-name record of the actor class: behaviours read and write the
// actor's fields and call its operations by name (messages, attribute
// tweens, the script API's reflective calls).
#include <box2d/b2_body.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "behavior/ScriptNumbers.h"
#include "engine/ActorRegistry.h"
#include "engine/Engine.h"
#include "graphics/ColorMatrix.h"
#include "graphics/fonts/Label.h"
#include "models/resource/ActorType.h"
#include "models/resource/Sprite.h"
#include "models/scene/Layer.h"
#include "platform/display/BlendMode.h"
#include "physics/ShapeFactory.h"
#include "platform/display/ColorMatrixFilter.h"
#include "models/actor/Actor.h"
#include "models/actor/Group.h"
#include "utils/ClassInfo.h"
#include "utils/motion/EasingFunction.h"

namespace velmora {

namespace {

// A number argument by name: a missing one takes its default; one that is
// no number (NaN, infinite, text spelling none) is refused with a text
// error naming the method, before the method does anything.
double numberAt(Args args, std::size_t i, double fallback, std::string_view method) {
    if (i >= args.size() || args[i].isNull()) return fallback;
    return numbers::numberFrom<double>(args[i], std::string(method) + " argument " + std::to_string(i));
}

// An actor met by a mask query (every actor of a scene is an Actor).
Value actorValue(CollisionActor* found) {
    Actor* actor = dynamic_cast<Actor*>(found);
    return actor ? Value::object(actor) : Value();
}


// Points (a position, a scale, an origin) reach scripts as maps {x, y};
// writing one takes the map's x and y (a missing one reads 0; one that is
// no number is refused, naming the member, and nothing is written).
Value pointValue(const platform::display::Point& p) {
    return Value::map(ValueMap{{Value("x"), Value(p.x)}, {Value("y"), Value(p.y)}});
}
platform::display::Point pointFrom(const Value& v, std::string_view member) {
    platform::display::Point p;
    if (auto m = v.asMap()) {
        p.x = numbers::numberFrom<double>(m->get(Value("x")), std::string(member) + ".x");
        p.y = numbers::numberFrom<double>(m->get(Value("y")), std::string(member) + ".y");
    }
    return p;
}

// Shapes by name are lists of vertices {x, y} in physics units: the body
// and its fixtures are Box2D's and no script value holds them.
// A vertex is a float in Box2D: one beyond the largest float is refused.
std::vector<b2Vec2> verticesFrom(const Value& v, std::string_view member) {
    std::vector<b2Vec2> out;
    if (auto l = v.asList())
        for (const Value& p : *l) {
            const std::string at = std::string(member) + " vertex " + std::to_string(out.size());
            const auto m = p.asMap();
            const float x = numbers::numberFrom<float>(m ? m->get(Value("x")) : Value(), at + ".x");
            const float y = numbers::numberFrom<float>(m ? m->get(Value("y")) : Value(), at + ".y");
            out.emplace_back(x, y);
        }
    return out;
}
Value verticesValue(const b2PolygonShape& polygon) {
    ValueList out;
    for (int i = 0; i < polygon.m_count; ++i)
        out.push_back(pointValue(platform::display::Point(polygon.m_vertices[i].x, polygon.m_vertices[i].y)));
    return Value::list(std::move(out));
}
std::optional<b2PolygonShape> polygonFrom(const Value& v, const std::string& who, std::string_view method) {
    std::vector<b2PolygonShape> pieces = ShapeFactory::polygon(verticesFrom(v, method), who);
    if (pieces.size() != 1) return std::nullopt;
    return pieces.front();
}

// An actor list (the actors touched by a movement) as script objects.
Value actorList(const std::vector<CollisionActor*>& actors) {
    ValueList out;
    out.reserve(actors.size());
    for (CollisionActor* a : actors) out.push_back(actorValue(a));
    return Value::list(std::move(out));
}
std::vector<CollisionActor*> actorsFrom(const Value& v) {
    std::vector<CollisionActor*> out;
    if (auto l = v.asList())
        for (const Value& x : *l)
            if (Actor* a = x.objectAs<Actor>()) out.push_back(a);
    return out;
}

// A scene layer named by its ID (an Int) or its name (a text): scene layers
// are display objects, not script values.
ActorLayer* layerFrom(Actor& a, const Value& v) {
    if (v.isNumber()) {
        // An ID that is no number or beyond the Int range names no layer.
        const std::optional<double> d = v.number();
        if (!d || !numbers::fitsIn<int>(*d)) return nullptr;
        const int id = static_cast<int>(std::trunc(*d));
        // The registry answers an unknown ID with its top layer: not the layer asked for.
        ActorLayer* layer = a.actorRegistry ? a.actorRegistry->getLayerById(id) : nullptr;
        return layer && layer->getLayerID() == id ? layer : nullptr;
    }
    if (v.isString() && a.engine)
        return dynamic_cast<Layer*>(a.engine->layers.getLayerByName(v.toString(), false));
    return nullptr;
}

// Filters by name: a colour matrix, or a list of them.
platform::display::FilterList filtersFrom(const Value& v) {
    platform::display::FilterList out;
    auto add = [&](const Value& x) {
        if (ColorMatrix* m = x.objectAs<ColorMatrix>()) out.push_back(m->getFilter());
    };
    if (auto l = v.asList())
        for (const Value& x : *l) add(x);
    else
        add(v);
    return out;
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
        [defaults, call, name](Actor& a, Args args) -> Value {
            double v[N];
            for (std::size_t i = 0; i < N; ++i) v[i] = numberAt(args, i, defaults[i], name);
            call(a, v, numberAt(args, N, 1, name), easingAt(args, N + 1));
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
        .field("listChecked", &Actor::listChecked)
        // Object-valued fields. The engine, the actor type and the sprite are
        // script objects; points are maps {x, y}; the actors touched by the
        // current movement a list of actors.
        .field("engine", &Actor::engine)
        .field("type", &Actor::type)
        .field("sprite", &Actor::sprite)
        .property("lastScale", [](Actor& a) { return pointValue(a.lastScale); },
                  [](Actor& a, const Value& v) { a.lastScale = pointFrom(v, "lastScale"); })
        .property("currOrigin", [](Actor& a) { return pointValue(a.currOrigin); },
                  [](Actor& a, const Value& v) { a.currOrigin = pointFrom(v, "currOrigin"); })
        .property("currOffset", [](Actor& a) { return pointValue(a.currOffset); },
                  [](Actor& a, const Value& v) { a.currOffset = pointFrom(v, "currOffset"); })
        .property("cacheAnchor", [](Actor& a) { return pointValue(a.cacheAnchor); },
                  [](Actor& a, const Value& v) { a.cacheAnchor = pointFrom(v, "cacheAnchor"); })
        .property("transformPoint", [](Actor& a) { return pointValue(a.transformPoint); },
                  [](Actor& a, const Value& v) { a.transformPoint = pointFrom(v, "transformPoint"); })
        .property("bodyScale", [](Actor& a) { return pointValue(a.bodyScale); },
                  [](Actor& a, const Value& v) { a.bodyScale = pointFrom(v, "bodyScale"); })
        // The origins of the animations by name.
        .property("originMap",
                  [](Actor& a) {
                      auto map = std::make_shared<ValueMap>();
                      for (const auto& [name, origin] : a.originMap) map->set(Value(name), pointValue(origin));
                      return Value(map);
                  },
                  [](Actor& a, const Value& v) {
                      // Read whole before the old map goes: a refused entry changes nothing.
                      decltype(a.originMap) origins;
                      if (auto m = v.asMap())
                          for (const auto& [k, x] : *m) origins[k.toString()] = pointFrom(x, "originMap." + k.toString());
                      a.originMap = std::move(origins);
                  })
        .property("collidedList", [](Actor& a) { return actorList(a.collidedList); },
                  [](Actor& a, const Value& v) { a.collidedList = actorsFrom(v); })
        // The four tweens (script objects of their own); the set is the actor's for its life.
        .property("tweenProps",
                  [](Actor& a) {
                      return Value::map(ValueMap{{Value("xy"), Value::object(&a.tweenProps.xy)},
                                                 {Value("angle"), Value::object(&a.tweenProps.angle)},
                                                 {Value("alpha"), Value::object(&a.tweenProps.alpha)},
                                                 {Value("realScaleXY"), Value::object(&a.tweenProps.realScaleXY)}});
                  })
        // Class-level values.
        .property("GROUP_OFFSET", [](Actor&) { return Actor::GROUP_OFFSET; })
        .property("lastCollided", [](Actor&) { return Value::object(Actor::lastCollided); },
                  [](Actor&, const Value& v) { Actor::lastCollided = v.objectAs<Actor>(); });
    // Left out, each for its reason: the scene layers (layer, cachedLayer)
    // are display objects, reached by getLayerID and moveToLayer; the body,
    // its definition, mass data, fixtures, contacts and the world manifold
    // (body, bodyDef, md, contacts, regionContacts, manifold) are Box2D's,
    // reached through the body operations; the animation objects, filters,
    // masks, matrices, display transform and attached images (currAnimation,
    // animationMap, shapeMap, bitmapFilters, defaultHitbox,
    // defaultMasklist, transformObj, transformMatrix, drawMatrix,
    // attachedImages, recycledAnimation) are display or mask objects, reached
    // through the appearance operations (the masks in use are read below); the listener lists
    // and their records hold C++ callbacks, filled by the script API's
    // registrations; the behaviour manager is reached by say, shout,
    // getValue and setValue; collisions and simpleCollisions are the
    // collision code's own tables (their events reach listeners); dummy,
    // zero, _point, _moveX and _moveY are scratch values.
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
                const auto group = scriptnumbers::toInt(numberAt(args, 0, 0, "collide"), "collide", "the group");
                if (!group) return Value();
                return actorValue(a.collide(*group, numberAt(args, 1, a.realX, "collide"), numberAt(args, 2, a.realY, "collide")));
            },
            3)
        .rawMethod(
            "collideWith",
            [](Actor& a, Args args) {
                Actor* other = args.size() > 0 ? args[0].objectAs<Actor>() : nullptr;
                if (!other) return Value();
                return actorValue(a.collideWith(*other, numberAt(args, 1, a.realX, "collideWith"), numberAt(args, 2, a.realY, "collideWith")));
            },
            3)
        .rawMethod("getLastCollidedActor", [](Actor&, Args) { return actorValue(Actor::lastCollided); })
        .rawMethod(
            "collideTypes",
            [](Actor& a, Args args) {
                std::vector<int> types;
                if (args.size() > 0)
                    if (auto l = args[0].asList())
                        for (const Value& t : *l)
                            types.push_back(numbers::numberFrom<int>(t, "collideTypes group " + std::to_string(types.size())));
                return actorValue(a.collideTypes(types, numberAt(args, 1, a.realX, "collideTypes"), numberAt(args, 2, a.realY, "collideTypes")));
            },
            3)
        // Appends to the script's own list (shared by reference), in the group's order.
        .rawMethod(
            "collideInto",
            [](Actor& a, Args args) {
                ListPtr list = args.size() > 3 ? args[3].asList() : nullptr;
                if (!list) return Value();
                std::vector<CollisionActor*> found = actorsFrom(Value(list));
                const std::size_t known = found.size();
                const auto group = scriptnumbers::toInt(numberAt(args, 0, 0, "collideInto"), "collideInto", "the group");
                if (!group) return Value();
                a.collideInto(*group, numberAt(args, 1, a.realX, "collideInto"), numberAt(args, 2, a.realY, "collideInto"), found);
                for (std::size_t i = known; i < found.size(); ++i) list->push_back(actorValue(found[i]));
                return Value();
            },
            4)
        .method("handleCollisions", &Actor::handleCollisions)
        // Contact filing by key (the contact itself is Box2D's: a script can
        // only take the filing of a contact away, never make one).
        .rawMethod(
            "removeContact",
            [](Actor& a, Args args) {
                if (args.size() > 0) a.removeContact(numbers::numberFrom<int>(args[0], "removeContact argument 0"));
                return Value();
            },
            1)
        .rawMethod(
            "removeRegionContact",
            [](Actor& a, Args args) {
                if (args.size() > 0)
                    a.removeRegionContact(numbers::numberFrom<int>(args[0], "removeRegionContact argument 0"));
                return Value();
            },
            1)
        // listeners
        .method("removeAllListeners", &Actor::removeAllListeners)
        // appearance
        .method("getType", &Actor::getType)
        .method("defaultShapeChanged", &Actor::defaultShapeChanged)
        .rawMethod(
            "moveToLayer",
            [](Actor& a, Args args) {
                if (args.size() > 0) a.moveToLayer(layerFrom(a, args[0]));
                return Value();
            },
            1)
        .rawMethod(
            "getLayer", [](Actor& a, Args) { return a.layer ? Value(a.layer->getLayerID()) : Value(); })
        .rawMethod(
            "setFilter",
            [](Actor& a, Args args) {
                if (args.size() > 0) a.setFilter(filtersFrom(args[0]));
                return Value();
            },
            1)
        .rawMethod(
            "setBlendMode",
            [](Actor& a, Args args) {
                if (args.empty()) return Value();
                std::optional<platform::display::BlendMode> mode =
                    args[0].isString() ? platform::display::blendModeFromName(args[0].toString())
                                       : platform::display::blendModeFromInt(
                                             numbers::numberFrom<int>(args[0], "setBlendMode argument 0"));
                if (mode) a.setActorBlendMode(*mode);
                return Value();
            },
            1)
        // body and shapes
        .method("getMass", &Actor::getMass)
        .method("setMass", &Actor::setMass)
        .method("getAngularMass", &Actor::getAngularMass)
        .method("setAngularMass", &Actor::setAngularMass)
        .method("getLinearDamping", &Actor::getLinearDamping)
        .method("setLinearDamping", &Actor::setLinearDamping)
        .method("getAngularDamping", &Actor::getAngularDamping)
        .method("setAngularDamping", &Actor::setAngularDamping)
        .method("getFriction", &Actor::getFriction)
        .method("setFriction", &Actor::setFriction)
        .method("getBounciness", &Actor::getBounciness)
        .method("setBounciness", &Actor::setBounciness)
        .method("getPhysicsWidth", &Actor::getPhysicsWidth)
        .method("getPhysicsHeight", &Actor::getPhysicsHeight)
        .method("scaleBody", &Actor::scaleBody)
        // Shapes added by name answer whether a fixture was made (the fixture
        // itself is Box2D's); vertex lists hold {x, y} in physics units.
        .rawMethod(
            "addCircularShape",
            [](Actor& a, Args args) {
                return Value(a.addCircularShape(numberAt(args, 0, 0, "addCircularShape"), numberAt(args, 1, 0, "addCircularShape"), numberAt(args, 2, 0, "addCircularShape")) !=
                             nullptr);
            },
            3)
        .rawMethod(
            "addRectangularShape",
            [](Actor& a, Args args) {
                return Value(a.addRectangularShape(numberAt(args, 0, 0, "addRectangularShape"), numberAt(args, 1, 0, "addRectangularShape"), numberAt(args, 2, 0, "addRectangularShape"),
                                                   numberAt(args, 3, 0, "addRectangularShape")) != nullptr);
            },
            4)
        .rawMethod(
            "addPolygonalShape",
            [](Actor& a, Args args) {
                return Value(args.size() > 0 && a.addPolygonalShape(verticesFrom(args[0], "addPolygonalShape")) != nullptr);
            },
            1)
        // Appends to the script's own list.
        .rawMethod(
            "addVertex",
            [](Actor& a, Args args) {
                ListPtr list = args.size() > 0 ? args[0].asList() : nullptr;
                if (!list) return Value();
                std::vector<b2Vec2> v;
                a.addVertex(v, numberAt(args, 1, 0, "addVertex"), numberAt(args, 2, 0, "addVertex"));
                list->push_back(pointValue(platform::display::Point(v.front().x, v.front().y)));
                return Value();
            },
            3)
        .rawMethod(
            "createBox",
            [](Actor& a, Args args) {
                std::optional<b2PolygonShape> box = a.createBox(numberAt(args, 0, 0, "createBox"), numberAt(args, 1, 0, "createBox"));
                return box ? verticesValue(*box) : Value();
            },
            2)
        .rawMethod(
            "createFixture",
            [](Actor& a, Args args) {
                std::optional<b2PolygonShape> polygon =
                    args.size() > 0 ? polygonFrom(args[0], a.toString(), "createFixture") : std::nullopt;
                return Value(polygon && a.createFixture(*polygon) != nullptr);
            },
            1)
        // Scales a vertex list in place about the centre {x, y}.
        .rawMethod(
            "scaleShape",
            [](Actor& a, Args args) {
                ListPtr list = args.size() > 0 ? args[0].asList() : nullptr;
                std::optional<b2PolygonShape> polygon = list ? polygonFrom(args[0], a.toString(), "scaleShape") : std::nullopt;
                if (!polygon) return Value(false);
                const platform::display::Point c = args.size() > 1 ? pointFrom(args[1], "scaleShape centre") : platform::display::Point();
                if (!Actor::scaleShape(*polygon, b2Vec2(static_cast<float>(c.x), static_cast<float>(c.y)),
                                       numberAt(args, 2, 1, "scaleShape")))
                    return Value(false);
                ListPtr scaled = verticesValue(*polygon).asList();
                list->clear();
                for (const Value& p : *scaled) list->push_back(p);
                return Value(true);
            },
            3)
        // A body from a map of the definition's values (type: 0 static, 1
        // kinematic, 2 dynamic; groupID, friction, bounciness, mass, aMass,
        // ignoreGravity, fixedRotation, bullet).
        .rawMethod(
            "initFromBody",
            [](Actor& a, Args args) {
                MapPtr m = args.size() > 0 ? args[0].asMap() : nullptr;
                if (!m) return Value();
                BodyDef def;
                const Value type = m->get(Value("type"));
                def.type = type.isNull() ? b2_dynamicBody
                                         : static_cast<b2BodyType>(
                                               std::clamp(numbers::numberFrom<int>(type, "initFromBody type"), 0, 2));
                if (const Value g = m->get(Value("groupID")); !g.isNull())
                    def.groupID = numbers::numberFrom<int>(g, "initFromBody groupID");
                def.friction = numbers::numberFrom<float>(m->get(Value("friction")), "initFromBody friction");
                def.bounciness = numbers::numberFrom<float>(m->get(Value("bounciness")), "initFromBody bounciness");
                def.mass = numbers::numberFrom<float>(m->get(Value("mass")), "initFromBody mass");
                def.aMass = numbers::numberFrom<float>(m->get(Value("aMass")), "initFromBody aMass");
                def.ignoreGravity = m->get(Value("ignoreGravity")).toBool();
                def.fixedRotation = m->get(Value("fixedRotation")).toBool();
                def.bullet = m->get(Value("bullet")).toBool();
                def.position.Set(static_cast<float>(a.realX / Engine::physicsScale),
                                 static_cast<float>(a.realY / Engine::physicsScale));
                a.initFromBody(def);
                return Value();
            },
            1);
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
        // The tweens' update callbacks, as the tween manager calls them.
        info.method("updateTweenXY", &Actor::updateTweenXY)
            .method("updateTweenAngle", &Actor::updateTweenAngle)
            .method("updateTweenAlpha", &Actor::updateTweenAlpha)
            .method("updateTweenScaleXY", &Actor::updateTweenScaleXY)
            .rawMethod("resetStatics", [](Actor&, Args) {
                Actor::resetStatics();
                return Value();
            });
        // Simple collision events. addCollision files a pooled copy of the event
        // it is given (without points or link) and returns it: the actor's table
        // owns and recycles its events, while the event given may be a
        // script's own or already filed in a table.
        info.rawMethod(
                "getAllCollisionInfo",
                [](Actor& a, Args args) {
                    return Value::object(a.getAllCollisionInfo(numberAt(args, 0, 0, "getAllCollisionInfo"), numberAt(args, 1, 0, "getAllCollisionInfo")));
                },
                2)
            .rawMethod(
                "fillCollisionInfo",
                [](Actor& a, Args args) {
                    Collision* event = args.size() > 0 ? args[0].objectAs<Collision>() : nullptr;
                    Actor* other = args.size() > 1 ? args[1].objectAs<Actor>() : nullptr;
                    if (!event || !other) {
                        platform::trace("fillCollisionInfo refused for " + a.toString() +
                                        ": it takes an event and an actor.");
                        return Value();
                    }
                    a.fillCollisionInfo(*event, *other, numberAt(args, 2, 0, "fillCollisionInfo"), numberAt(args, 3, 0, "fillCollisionInfo"));
                    return Value();
                },
                4)
            .rawMethod(
                "addCollision",
                [](Actor& a, Args args) {
                    const Collision* event = args.empty() ? nullptr : args[0].objectAs<Collision>();
                    return event ? Value::object(a.addCollision(event->pooledCopy())) : Value();
                },
                1)
            .rawMethod(
                "alreadyCollided",
                [](Actor& a, Args args) {
                    const Collision* event = args.empty() ? nullptr : args[0].objectAs<Collision>();
                    return Value(event ? a.alreadyCollided(*event) : -1);
                },
                1)
            // The actor's masks, read-only by name: the actor makes and binds
            // them (a mask set by a script could be bound to nothing or to
            // another actor).
            .property("HITBOX", [](Actor& a) { return Value::object(a.HITBOX.get()); })
            .property("shape", [](Actor& a) { return Value::object(a.shape()); })
            .property("colMask", [](Actor& a) { return Value::object(a.colMask); })
            .rawMethod("get_shape", [](Actor& a, Args) { return Value::object(a.shape()); });
        // Not offered by name, each for its reason: addBehavior (a behaviour
        // has one owner, and a script value is only a weak reference to it;
        // the behaviour manager makes an actor's behaviours), addAnim and
        // addAnimation (sprite animations and animation objects are not script
        // values; the actor adds its sprite's at construction), initBody (the
        // construction of regions, terrain and shape-given actors; scripts
        // build bodies with initFromBody), addContact and addRegionContact
        // (the contact listener files Box2D's contacts), getBody and
        // getLastCreatedFixture (Box2D's objects), set_shape (masks are read
        // only by name, above), registerListener (C++ callbacks, recorded by the script
        // API's registrations), getCurrentImage and drawImage (images and the
        // drawing context reach scripts through the script API).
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
