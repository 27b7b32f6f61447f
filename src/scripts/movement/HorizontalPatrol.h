/*
 * Binds BackAndForth to the horizontal axis and supplies its distances: left is subtracted from
 * the start centre to give _Start, right is added to give _End.
 */
#pragma once
// Horizontal patrol of an actor (see BackAndForth).
#include "scripts/movement/BackAndForth.h"

namespace game {

class HorizontalPatrol : public BackAndForth {
public:
    explicit HorizontalPatrol(velmora::ActorBase* actor) : BackAndForth(actor, Axis::Horizontal) {}

    double _DistanceLeft = 100;
    double _DistanceRight = 100;

    static const velmora::ClassRecord& record();

protected:
    double distanceBefore() const override { return _DistanceLeft; }
    double distanceAfter() const override { return _DistanceRight; }
};

}  // namespace game
