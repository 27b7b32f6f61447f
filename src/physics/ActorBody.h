#pragma once
// ActorBody: an actor's Box2D body in normal physics. Builds it from the
// actor type's body definition (a placeholder box, then the default
// animation's shapes) or from given shapes (regions, terrain, shape-given
// actors); refits it to an animation's shapes, moved from the frame centre to
// the origin point; rescales its fixtures, always from the unscaled shapes;
// takes it out of the simulation when the actor is recycled and destroys it
// once when the actor goes. Without a physics world an actor has no body.
#include <memory>
#include <string>
#include <vector>

#include <box2d/b2_body.h>

namespace velmora {

class Actor;
struct ActorArgs;

class ActorBody {
public:
    static void build(Actor& actor, const ActorArgs& args);
    // A body for a region, terrain or shape-given actor: one fixture of the
    // body's group (-1000), or with `array` one terrain fixture (group 1) per
    // shape. Returns the body (null without a physics world).
    static b2Body* initBody(Actor& actor, int groupID, bool isSensor, bool isStationary, bool isKinematic,
                            bool canRotate, const std::vector<std::shared_ptr<const b2Shape>>& shapes, bool array);
    static void refit(Actor& actor, const std::string& animation, double ox, double oy);
    static void scaleBody(Actor& actor, double scaleX, double scaleY);
    static void destroy(Actor& actor);
    static void retire(Actor& actor);
    static void revive(Actor& actor);
    // A fixture with the actor type's friction, bounciness and density (mass x 0.1).
    static b2Fixture* createFixture(Actor& actor, const b2Shape& shape);
};

}  // namespace velmora
