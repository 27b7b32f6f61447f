/*
 * Moves an actor between two turning points on one axis by setting its velocity. init fixes the
 * points and the first velocity, then registers listeners through which updates and collisions
 * reverse the direction and drawing can show the path. The subclass supplies the axis and the two
 * distances.
 */
#include "scripts/movement/BackAndForth.h"

#include "graphics/G.h"
#include "models/collision/Collision.h"
#include "scripts/common/GameTools.h"
#include "scripts/common/ScriptHelpers.h"

namespace game {

BackAndForth::BackAndForth(velmora::ActorBase* actor, Axis axis) : ActorScript(actor), axis_(axis) {}

double BackAndForth::centre(const velmora::Actor& actor) const {
    return axis_ == Axis::Horizontal ? actor.getXCenter() : actor.getYCenter();
}

void BackAndForth::setVelocity(velmora::Actor& actor, double v) const {
    if (axis_ == Axis::Horizontal)
        actor.setXVelocity(v);
    else
        actor.setYVelocity(v);
}

void BackAndForth::init() {
    velmora::Actor* self = ScriptHelpers::actorOf(*this);
    if (!self) return;
    // The patrol goes on off the screen.
    self->makeAlwaysSimulate(true);
    // The distances are read once, here, so changing them later does not move the turning points.
    // A centre of 300 with 100 on both sides gives _Start 200 and _End 400.
    const double c = centre(*self);
    _Start = c - distanceBefore();
    _End = distanceAfter() + c;
    setVelocity(*self, _InitialDirection * _Speed);
    addWhenUpdatedListener(nullptr, [this](double, velmora::ListenerList<double>&) { step(); });
    addCollisionListener(self, [this](velmora::Collision* event, velmora::ListenerList<velmora::Collision*>&) {
        if (event) collided(*event);
    });
    addWhenDrawingListener(nullptr,
                           [this](velmora::G* g, double, double, velmora::ListenerList<velmora::G*, double, double>&) {
                               if (g) drawDebugLine(*g);
                           });
}

// Sets a velocity only outside the turning points; between them the actor keeps the one it has.
// With _End 400 and _Speed 10, a centre at 401 gets -10.
void BackAndForth::step() {
    velmora::Actor* self = liveActor(ScriptHelpers::actorOf(*this));
    if (!self || !ScriptHelpers::isEnabled(*this)) return;
    const double c = centre(*self);
    if (c > _End)
        setVelocity(*self, -_Speed);
    else if (c < _Start)
        setVelocity(*self, _Speed);
}

void BackAndForth::collided(const velmora::Collision& event) {
    velmora::Actor* self = liveActor(ScriptHelpers::actorOf(*this));
    if (!self || !ScriptHelpers::isEnabled(*this) || !_ChangeDirectiononCollision) return;
    const bool towardsEnd = axis_ == Axis::Horizontal ? event.thisFromLeft : event.thisFromTop;
    const bool towardsStart = axis_ == Axis::Horizontal ? event.thisFromRight : event.thisFromBottom;
    // If both sides are reported, the second assignment wins and the actor gets -_Speed.
    if (towardsEnd) setVelocity(*self, _Speed);
    if (towardsStart) setVelocity(*self, -_Speed);
}

void BackAndForth::drawDebugLine(velmora::G& g) {
    velmora::Actor* self = liveActor(ScriptHelpers::actorOf(*this));
    if (!self || !ScriptHelpers::isEnabled(*this)) return;
    static const std::string DEBUGGER = "Game Debugger";
    if (!sceneHasBehavior(DEBUGGER)) return;
    const Value on = getValueForScene(DEBUGGER, "_Enabled");
    // The switch may be held as a flag or as the text "true"; both are accepted.
    if (!(flag(on) || (on.isString() && on.asString() == "true"))) return;
    const Value color = getValueForScene(DEBUGGER, "_CustomColor");
    g.strokeColor = color.isNumber() ? static_cast<int>(color.toInt()) : 0;
    const double thickness = velmora::Script::asNumber(getValueForScene(DEBUGGER, "_StrokeThickness"));
    // NaN is the one value unequal to itself; it becomes 0 here because converting it to int is
    // undefined.
    g.strokeSize = thickness == thickness ? static_cast<int>(thickness) : 0;
    g.translateToScreen();
    // The turning points are scene positions, so the screen offset is taken off: 200 with the
    // screen at 150 is drawn at 50.
    const double sx = velmora::Script::getScreenX(), sy = velmora::Script::getScreenY();
    if (axis_ == Axis::Horizontal) {
        const double y = self->getYCenter() - sy;
        g.drawLine(_Start - sx, y, _End - sx, y);
    } else {
        const double x = self->getXCenter() - sx;
        g.drawLine(x, _Start - sy, x, _End - sy);
    }
}

}  // namespace game
