/*
 * Binds BackAndForth to the vertical axis: the up distance is subtracted from the start centre's y
 * for _Start, the down distance added for _End.
 */
#pragma once
// Vertical patrol of an actor (see BackAndForth).
#include "scripts/movement/BackAndForth.h"

namespace game {

class VerticalPatrol : public BackAndForth {
public:
    explicit VerticalPatrol(velmora::ActorBase* actor) : BackAndForth(actor, Axis::Vertical) {}

    double _DistanceUp = 100;
    double _DistanceDown = 100;

    static const velmora::ClassRecord& record();

protected:
    double distanceBefore() const override { return _DistanceUp; }
    double distanceAfter() const override { return _DistanceDown; }
};

}  // namespace game
