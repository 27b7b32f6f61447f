/*
 * Supplies the vertical axis and the two travel distances to BackAndForth.
 */
#pragma once
// Vertical patrol of an actor (see BackAndForth).
#include "scripts/presentation/BackAndForth.h"

namespace game {

class Design_53_53_BackandForthVertically : public BackAndForth {
public:
    explicit Design_53_53_BackandForthVertically(velmora::ActorBase* actor) : BackAndForth(actor, Axis::Vertical) {}

    double _DistanceUp = 100;
    double _DistanceDown = 100;

    static const velmora::ClassRecord& record();

protected:
    // Reads the field at each call, so a distance changed later is what the base gets next time it
    // asks.
    double distanceBefore() const override { return _DistanceUp; }
    double distanceAfter() const override { return _DistanceDown; }
};

}  // namespace game
