#pragma once
// Actor: the scene object of the engine. A display sprite that carries a
// position in scene pixels (its origin point), an angle in degrees and a
// scale; shows one animation of its sprite at a time; moves by a physics body
// (normal physics), by simple motion and collision masks (simple physics) or
// by plain positions (minimal physics); holds its behaviours, its listener
// lists (ActorBase) and its named values.
//
// Actors are made with Actor::create (held by shared_ptr, owned by the
// engine's actor registry and by their layer's container). Scripts hold them
// through weak references (Ref<Actor>), which read null once the actor is gone.
//
// Life: built -> started (initScripts) -> live -> dying (die) or recycled
// (the registry's recycleActor) -> destroyed (destroy, at the end of the
// step). The physics body is the physics subsystem's (ActorBody); without a
// physics world a normal-physics actor has no body.
#include <limits>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "behavior/ActorBase.h"
#include "behavior/BehaviorInstance.h"
#include "models/actor/ActorTweenProperties.h"
#include "models/actor/PhysicsMode.h"
#include "models/collision/CollisionActor.h"
#include "models/resource/PhysicsDefs.h"
#include <box2d/b2_polygon_shape.h>
#include "platform/display/BitmapFilter.h"
#include "platform/display/BlendMode.h"
#include "platform/display/Matrix.h"
#include "platform/display/Point.h"
#include "platform/display/Sprite.h"
#include "utils/ClassRecord.h"
#include "utils/Value.h"

class b2Body;
namespace platform::display {
class BitmapData;
}
class b2Contact;
class b2Fixture;
class b2Shape;

namespace velmora {

class ActorLayer;
class ActorRegistry;
class ActorType;
class Animation;
class BitmapAnimation;
class Engine;
class G;
class Group;
class Label;
class Masklist;
class Sprite;
class EasingFunction;

// The constructor's arguments, with their defaults.
struct ActorArgs {
    Engine* engine = nullptr;
    ActorRegistry* registry = nullptr;  // layers and groups; may be null
    int ID = -1;
    int groupID = 3;
    double x = 0;
    double y = 0;
    int layerID = -1;  // -1: on no layer
    double width = 32;
    double height = 32;
    ::velmora::Sprite* sprite = nullptr;  // the sprite resource
    // The placed instance's own behaviour values; null takes the type's.
    const BehaviorInstanceMap* behaviorValues = nullptr;
    ActorType* type = nullptr;
    const BodyDef* bodyDef = nullptr;
    bool sensor = false;
    bool stationary = false;
    bool kinematic = false;
    bool canRotate = false;
    std::shared_ptr<Mask> shapeMask;  // a mask as shape: the tile grid's actor
    // Normal physics without a body definition: the body's shapes (physics
    // units, relative to the body position); empty: a box of width x height.
    // With shapeArray every shape becomes a terrain fixture (group 1).
    std::vector<std::shared_ptr<const b2Shape>> shapes;
    bool shapeArray = false;
    bool autoScale = true;
    bool ignoreGravity = false;
    int physicsMode = PhysicsMode::NORMAL_PHYSICS;
};

class Actor : public platform::display::Sprite, public ActorBase, public CollisionActor {
public:
    static constexpr int GROUP_OFFSET = 1000000;
    // The listener key of a group: its ID + GROUP_OFFSET. An ID whose key
    // would pass the largest Int (any Int is a group ID a caller may set)
    // has the smallest Int, a key no listener of a group is filed under,
    // instead of a sum that overflows.
    static constexpr int groupKey(int groupID) {
        return groupID > std::numeric_limits<int>::max() - GROUP_OFFSET ? std::numeric_limits<int>::min()
                                                                          : groupID + GROUP_OFFSET;
    }
    static constexpr double DEG_TO_RAD = 0.01745329251994278;
    static constexpr double RAD_TO_DEG = 57.29577951308402;

    // Builds an actor (or a subclass T constructible from Engine*): the
    // fields, the animations, the body or mask, the default animation, the
    // place, the layer and the behaviours (created, not started).
    template <class T = Actor>
    static std::shared_ptr<T> create(const ActorArgs& args) {
        auto actor = std::make_shared<T>(args.engine);
        actor->initialize(args);
        return actor;
    }

    explicit Actor(Engine* engine);
    ~Actor() override;
    Actor(const Actor&) = delete;
    Actor& operator=(const Actor&) = delete;

    // ---------------------------------------------------------------- fields
    Engine* engine = nullptr;
    ActorRegistry* actorRegistry = nullptr;
    double createTime = 0;
    int ID = -1;
    int groupID = 3;
    ActorLayer* cachedLayer = nullptr;
    ActorLayer* layer = nullptr;
    int typeID = -1;
    ActorType* type = nullptr;
    bool recycled = false;
    // Counts the actor's lives: a pooled actor revived for another use starts
    // a new one, so a reference kept from an earlier life can tell it is stale.
    std::uint32_t life = 0;
    // The registry's order of its type's pool (its creation order there).
    std::uint64_t poolOrder = 0;
    bool paused = false;
    bool isRegion = false;
    bool isTerrainRegion = false;
    bool isTerrain = false;
    bool destroyed = false;
    bool drawActor = true;
    bool isHUD = false;
    bool alwaysSimulate = false;
    bool isCamera = false;
    bool killLeaveScreen = false;
    int physicsMode = PhysicsMode::NORMAL_PHYSICS;
    bool autoScale = true;
    bool dead = false;
    bool dying = false;
    bool fixedRotation = false;
    bool ignoreGravity = false;
    bool defaultGravity = false;
    bool solid = true;
    bool resetOrigin = true;
    double realAngle = 0;
    double realScaleX = 1, realScaleY = 1;
    double lastX = -1000, lastY = -1000;
    double lastAngle = 0;
    platform::display::Point lastScale{1, 1};
    double rSpeed = 0;
    bool continuousCollision = false;
    ActorTweenProperties tweenProps;

    BitmapAnimation* currAnimation = nullptr;
    std::string currAnimationName;
    std::unordered_map<std::string, std::shared_ptr<BitmapAnimation>> animationMap;
    std::optional<platform::display::FilterList> bitmapFilters;
    ::velmora::Sprite* sprite = nullptr;  // the sprite resource
    // Simple and minimal physics: the animation's compound mask; normal
    // physics: the animation's fixture definitions (owned by the sprite).
    std::unordered_map<std::string, std::shared_ptr<Masklist>> shapeMap;
    std::unordered_map<std::string, const std::map<int, FixtureDef>*> fixtureMap;
    std::unordered_map<std::string, platform::display::Point> originMap;
    std::optional<std::string> defaultAnim;
    platform::display::Point currOrigin;
    platform::display::Point cacheAnchor;
    platform::display::Point transformPoint;
    platform::display::Matrix transformMatrix;
    bool updateMatrix = true;
    platform::display::Matrix drawMatrix;
    std::shared_ptr<Label> label;
    std::vector<std::shared_ptr<platform::display::DisplayObject>> attachedImages;

    bool smoothMove = false;
    bool firstMove = false;
    bool snapOnSet = false;
    double drawX = 0, drawY = 0;
    double moveMultiplier = 0.33;
    double moveXDistance = 0, moveYDistance = 0;
    double minMove = 3;
    double maxMove = 99999;

    bool customizedBehaviors = false;
    // The actor values.
    std::unordered_map<std::string, Value> registry;

    int mouseState = 0;
    bool lastScreenState = false;
    bool lastSceneState = false;
    bool isOnScreenCache = false;

    b2Body* body = nullptr;
    const BodyDef* bodyDef = nullptr;
    std::shared_ptr<BodyDef> ownBodyDef;  // the definition initBody made (bodyDef points at it)
    b2MassData md{};                      // the mass data last given to the body
    bool hasMassData = false;             // only bodies from an actor type's definition have it
    platform::display::Point bodyScale{1, 1};  // the scale the fixtures have now
    bool handlesCollisions = true;
    int contactCount = 0;
    // Normal physics, keyed by contact number: the touching contacts, the
    // contacts by which the actor is inside a region, and one owned (pooled)
    // collision event per contact.
    std::map<int, b2Contact*> contacts;
    std::map<int, b2Contact*> regionContacts;
    std::map<int, Collision*> collisions;
    int liveIndex = -1;  // place in the registry's list of live actors, -1 when not live

    // The placeholder animation every actor holds as "recyclingDefault".
    static Animation* recycledAnimation();
    // The other actor of the collision being delivered.
    static Actor* lastCollided;
    static void resetStatics();
    // The by-name record ("Actor"): the fields and operations behaviours reach by name.
    static const ClassRecord& record();


    // ---------------------------------------------------------------- virtual operations
    virtual void innerUpdate(double elapsed, bool hudCheck);
    virtual void follow(Actor* actor);
    virtual double getWidth() const { return cacheWidth; }
    virtual double getHeight() const { return cacheHeight; }
    virtual bool isMouseOver();
    virtual void setLocation(double x, double y);

    std::string toString() const override;

    // The property `shape` (the mask in use; its storage is the collision
    // side's): reading, and writing, which releases the mask held before and
    // assigns the new one to this actor. The result is the mask now held.
    Mask* get_shape() const { return shape(); }
    Mask* set_shape(std::shared_ptr<Mask> mask) { return setShape(std::move(mask)); }

    // ---------------------------------------------------------------- identity and life
    int getID() const { return ID; }
    ActorType* getType() const { return type; }
    std::string getName() const { return name(); }
    bool getIsRegion() const { return isRegion; }
    bool getIsTerrainRegion() const { return isTerrainRegion; }
    bool isAlive() const override { return !dead && !dying && !recycled; }
    bool isDying() const { return dying; }
    bool isPausable() const;
    // Starts the death: own, type and group death listeners, then the
    // recorded listeners go. The registry removes the actor at the end of the
    // step. An actor that is already dying, dead, recycled or destroyed ignores it.
    void die();
    // Releases what the actor holds; a second call does nothing.
    void destroy();
    // Starts the behaviours and runs the created listeners.
    void initScripts();
    void cancelTweens() { tweenProps.cancel(); }

    // ---------------------------------------------------------------- per-step update
    void update(double elapsed) { innerUpdate(elapsed, true); }
    void internalUpdate(double elapsed, bool animate);
    bool isMouseDown();
    bool isMousePressed();
    bool isMouseReleased();
    bool isMouseHover();
    void pause();
    void unpause();
    bool isPaused() const override { return paused; }
    bool isAnchoredToScreen() const { return isHUD; }
    void killSelfAfterLeavingScreen() { killLeaveScreen = true; }
    void checkScreenState();

    // ---------------------------------------------------------------- listeners, behaviours, values
    // Empties the lists that other actors' behaviours may have filled; the
    // created listeners stay.
    void resetListeners();
    Value say(const std::string& behaviorName, const std::string& message, const ValueList& args = {});
    Value shout(const std::string& message, const ValueList& args = {});
    Value getValue(const std::string& behaviorName, const std::string& attributeName);
    void setValue(const std::string& behaviorName, const std::string& attributeName, const Value& value);
    void enableAllBehaviors();
    bool hasBehavior(const std::string& name) const;
    bool isBehaviorEnabled(const std::string& name) const;
    void setActorValue(const std::string& name, const Value& value);
    Value getActorValue(const std::string& name) const;
    bool hasActorValue(const std::string& name) const;

    // ---------------------------------------------------------------- appearance
    void addAnim(Animation& animation);
    void addAnimation(const std::string& name, std::shared_ptr<BitmapAnimation> animation);
    void switchAnimation(const std::string& name, bool force = false);
    void setAnimation(const std::string& name) { switchAnimation(name); }
    void switchToDefaultAnimation();
    std::string getAnimation() const { return currAnimationName; }
    int getCurrentFrame() const;
    void setCurrentFrame(int frame);
    int getNumFrames() const;
    // The image of the current frame (null without a current animation).
    std::shared_ptr<platform::display::BitmapData> getCurrentImage() const;
    bool isAnimationPlaying() const;
    // Draws the current frame through a drawing context at the actor's
    // place in it, turned and faded as the context says.
    void drawImage(G& g);
    void reloadAnimationGraphics(int animationID);
    void enableActorDrawing();
    void disableActorDrawing();
    bool drawsImage() const { return drawActor; }
    void updateDrawingMatrix(bool force = false);
    void updateChildrenPositions();
    void setFilter(const platform::display::FilterList& filters);
    void clearFilters();
    void setActorBlendMode(platform::display::BlendMode mode) { setBlendMode(mode); }
    void resetBlendMode() { setBlendMode(platform::display::BlendMode::NORMAL); }
    void removeAttachedImages();
    // The origin (pivot) in pixels from the frame's top-left corner.
    void setOriginPoint(int x, int y);
    // Whether the default animation's shapes differ from the body's (refit needed).
    bool defaultShapeChanged() const;

    // ---------------------------------------------------------------- layers and drawing order
    ActorLayer* getLayer() const { return layer; }
    int getLayerID() const;
    std::string getLayerName() const;
    int getLayerOrder() const;
    void moveToLayer(ActorLayer* target);
    void bringForward();
    void sendBackward();
    void bringToFront();
    void sendToBack();
    void moveToTop();
    void moveToBottom();
    void moveUp();
    void moveDown();
    int getZIndex() const;
    void setZIndex(int index);

    // ---------------------------------------------------------------- position and motion
    double getX(bool rounded = true) const;
    double getY(bool rounded = true) const;
    double getXCenter() const;
    double getYCenter() const;
    double getScreenX() const;
    double getScreenY() const;
    void setX(double x, bool resetSpeed = false, bool noCollision = false);
    void setY(double y, bool resetSpeed = false, bool noCollision = false);
    void setXY(double x, double y, bool resetSpeed = false, bool noCollision = false);
    void setXCenter(double x) { setX(x - getWidth() * 0.5); }
    void setYCenter(double y) { setY(y - getHeight() * 0.5); }
    bool isOnScreen() const;
    bool isInScene() const;
    void anchorToScreen();
    void unanchorFromScreen();
    void enableSmoothMotion() { smoothMove = true; }
    void followWithOffset(Actor* actor, int offsetX, int offsetY);

    double getXVelocity() const;
    double getYVelocity() const;
    void setXVelocity(double v);
    void setYVelocity(double v);
    // Whether a speed (vx, vy) is refused, with a trace, in the actor's mode.
    bool refusedSpeeds(const char* operation, double vx, double vy) const;
    void setVelocity(double angle, double speed);
    void accelerateX(double dx);
    void accelerateY(double dy);
    void accelerate(double angle, double magnitude);
    void applyImpulse(double dirX, double dirY, double magnitude);
    void applyImpulseInDirection(double angle, double magnitude);
    void push(double dirX, double dirY, double magnitude);
    void pushInDirection(double angle, double magnitude);
    void applyTorque(double torque);
    double getAngle() const;
    double getAngleInDegrees() const;
    void setAngle(double angle, bool inRadians = true);
    void rotate(double angle, bool inRadians = true);
    double getAngularVelocity() const;
    void setAngularVelocity(double w);
    void changeAngularVelocity(double dw);
    bool ignoresGravity() const;
    void setIgnoreGravity(bool b);
    void enableRotation();
    void disableRotation();
    void makeAlwaysSimulate(bool alsoBody = true);
    void makeSometimesSimulate(bool alsoBody = true);
    bool alwaysSimulates() const { return alwaysSimulate; }
    void updateBodyScale();
    Group* getGroup() const;

    // ---------------------------------------------------------------- body properties (normal physics; neutral otherwise)
    b2Body* getBody() const { return body; }
    double getMass() const;
    void setMass(double mass);
    double getAngularMass() const;
    void setAngularMass(double inertia);
    double getLinearDamping() const;
    void setLinearDamping(double damping);
    double getAngularDamping() const;
    void setAngularDamping(double damping);
    double getFriction() const;
    void setFriction(double friction);
    double getBounciness() const;
    void setBounciness(double bounciness);
    double getPhysicsWidth() const;
    double getPhysicsHeight() const;
    // Shapes added one by one (normal physics only; pixels, see the body builder).
    b2Fixture* addCircularShape(double x, double y, double r);
    b2Fixture* addRectangularShape(double x, double y, double w, double h);
    b2Fixture* addPolygonalShape(const std::vector<b2Vec2>& vertices);
    // Appends the point (pixels from the frame's top-left corner) in physics units relative to the origin.
    void addVertex(std::vector<b2Vec2>& vertices, double x, double y) const;
    b2Fixture* getLastCreatedFixture() const;
    // Rescales every fixture to the given scale (from the unscaled shapes; degenerate scales are skipped).
    void scaleBody(double scaleX, double scaleY);
    // A body made from the definition (kept by the actor, never allowed to
    // sleep, owned by this actor) with no fixture. Refused, with a trace,
    // without a physics world or when the actor has a body already.
    void initFromBody(const BodyDef& def);
    // A body for a region, terrain or shape-given actor (what construction
    // builds when there is no body definition): one fixture of the shape in
    // the body's group (-1000), or with `array` one terrain fixture (group 1)
    // per shape. Refused, with a trace, without a physics world or when the
    // actor has a body already. Returns the body.
    b2Body* initBody(int groupID, bool isSensor, bool isStationary, bool isKinematic, bool canRotate,
                     const std::vector<std::shared_ptr<const b2Shape>>& shapes, bool array = false);
    // A fixture of the shape with the body definition's friction, bounciness
    // and density (mass x 0.1); needs a body (any physics mode).
    b2Fixture* createFixture(const b2Shape& shape);
    // A box of width x height pixels centred on the body, added to nothing;
    // none (traced) for sizes Box2D cannot hold.
    std::optional<b2PolygonShape> createBox(double width, double height) const;
    // Scales the shape about `center` (physics units): a circle's radius, a
    // polygon's vertices (set again through the shape factory). A factor
    // that is not finite or that collapses the polygon is refused with a
    // trace and leaves the shape as it was; returns whether it was scaled.
    static bool scaleShape(b2Shape& shape, b2Vec2 center, double factor);

    // ---------------------------------------------------------------- physics contacts (the contact listener files them)
    void addContact(int key, b2Contact* contact);
    void removeContact(int key);
    void addRegionContact(int key, b2Contact* contact) { regionContacts[key] = contact; }
    void removeRegionContact(int key) { regionContacts.erase(key); }
    // Frees every event and its points and empties the contact tables.
    void forgetContacts();
    // Normal physics: builds or refreshes the events of the contacts and delivers them.
    void handleCollisions();

    // ---------------------------------------------------------------- tweens
    void moveTo(double x, double y, double duration = 1, const EasingFunction* easing = nullptr);
    void moveBy(double dx, double dy, double duration = 1, const EasingFunction* easing = nullptr);
    void spinTo(double angle, double duration = 1, const EasingFunction* easing = nullptr);
    void spinBy(double delta, double duration = 1, const EasingFunction* easing = nullptr);
    void growTo(double scaleX = 1, double scaleY = 1, double duration = 1, const EasingFunction* easing = nullptr);
    void fadeTo(double alpha, double duration = 1, const EasingFunction* easing = nullptr);

    // ---------------------------------------------------------------- CollisionActor hooks
    int getGroupID() const override;
    bool collisionRecycled() const override { return recycled; }
    std::string collisionName() const override { return toString(); }
    bool collisionIsRegion() const override { return isRegion; }
    bool collisionIsTileGrid() const override { return isTerrain || ID == TILE_GRID_ACTOR_ID; }
    void deliverCollision(Collision& event) override;

protected:
    // The construction steps that may reach overridden operations.
    void initialize(const ActorArgs& args);

private:
    void updateTweenXY();
    void updateTweenAngle();
    void updateTweenAlpha();
    void updateTweenScaleXY();
    void tellMouse(int state);
    bool hasCollisionListeners(int typeKey, int groupKey) const;
    bool bodyActive() const;
    // Ends the body's contacts and takes it out of its world, once.
    void destroyBody();
    // Whether the step may reach the behaviours (after destroy it may not).
    bool refuseAfterDestroy(const char* operation) const;
};

}  // namespace velmora
