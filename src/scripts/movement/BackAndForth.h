#pragma once
// The common part of the two patrol behaviours: the actor goes back and
// forth along one axis between two turning points around its start centre,
// turning also when it is hit from the side it moves to.
#include "behavior/ActorScript.h"

namespace velmora {
class Actor;
class Collision;
class G;
}  // namespace velmora

namespace game {

class BackAndForth : public velmora::ActorScript {
public:
    enum class Axis { Horizontal, Vertical };

    BackAndForth(velmora::ActorBase* actor, Axis axis);

    double _Speed = 10;
    double _InitialDirection = 0;
    bool _ChangeDirectiononCollision = true;
    double _Start = 0;
    double _End = 0;

    void init() override;

protected:
    // Distances of the first and second turning points from the start centre.
    virtual double distanceBefore() const = 0;
    virtual double distanceAfter() const = 0;

private:
    double centre(const velmora::Actor& actor) const;
    void setVelocity(velmora::Actor& actor, double v) const;
    void step();
    void collided(const velmora::Collision& event);
    void drawDebugLine(velmora::G& g);
    Axis axis_;
};

}  // namespace game
