/*
 * Shows the scene through a circle in a cover of colour. The constructor turns the direction into
 * a start and an end radius, and start runs a linear tween between them that calls stop when it
 * completes. Each draw paints the cover and then a disc filled with the captured scene, so one
 * drawing routine serves both directions.
 */
#include "graphics/transitions/CircleTransition.h"

#include <cmath>

#include "engine/Engine.h"
#include "graphics/transitions/TransitionLayer.h"
#include "platform/Trace.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "utils/motion/Easing.h"

namespace velmora {
namespace {

double centreX() { return Engine::screenWidthHalf * Engine::SCALE; }
double centreY() { return Engine::screenHeightHalf * Engine::SCALE; }

}  // namespace

// A screen of 640 by 480 stage pixels has half sizes 320 and 240, so the radius is 400.
int CircleTransition::fullRadius() { return static_cast<int>(std::ceil(std::hypot(centreX(), centreY()))); }

CircleTransition::CircleTransition(const std::string& dir, double seconds, std::uint32_t c)
    : Transition(seconds), color(c) {
    direction = dir;
    // The radius not set here keeps its 0 from the header. With an invalid direction both stay 0,
    // and the tween runs from 0 to 0 for the full duration.
    if (direction == IN) {
        endRadius = fullRadius();
    } else if (direction == OUT) {
        beginRadius = fullRadius();
    } else {
        platform::trace("Invalid transition direction: " + direction);
    }
}

CircleTransition::~CircleTransition() { cleanup(); }

void CircleTransition::start() {
    active = true;
    cleanup();  // a restarted effect replaces its shape and picture
    capture_.restart();
    s = std::make_shared<platform::display::Shape>();
    circleImg = SceneCapture::newImage(true);
    radius = std::make_shared<TweenFloat>();
    // "in" opens from radius 0, so the cover must be up before the first draw; "out" begins with
    // the scene in full view and needs none.
    if (direction == IN) {
        auto& g = s->graphics();
        g.beginFill(color & 0xFFFFFF, 1);
        g.drawRect(0, 0, TransitionLayer::width(), TransitionLayer::height());
        g.endFill();
    }
    TransitionLayer::add(s);
    radius->doOnComplete([this] { stop(); });  // in place before a 0 ms tween ends
    radius->tween(beginRadius, endRadius, Easing::linear, durationMs());
}

void CircleTransition::draw(platform::display::Graphics*) {
    if (!s || !radius) return;
    auto& g = s->graphics();
    g.clear();
    g.beginFill(color & 0xFFFFFF, 1);
    g.drawRect(0, 0, TransitionLayer::width(), TransitionLayer::height());
    g.endFill();
    // Refreshes the picture on every draw, before the disc is filled with it. The disc has to
    // follow the cover, which would otherwise hide it.
    capture_.scene(*circleImg);
    g.beginBitmapFill(circleImg);
    g.drawCircle(centreX(), centreY(), radius->value);
    g.endFill();
}

// The picture is dropped before the early return, so it goes even when there is no shape.
void CircleTransition::cleanup() {
    circleImg = nullptr;
    if (!s) return;
    TransitionLayer::remove(*s);
    s = nullptr;
}

}  // namespace velmora
