/*
 * Covers the screen with a colour and shows the live scene through a centred rectangle whose width
 * and height are tweened together. The constructor picks the start and end sizes from the
 * direction, and start builds the shape and runs the tween, whose end completes the effect. Each
 * draw then rebuilds the shape from the current size and a fresh capture.
 */
#include "graphics/transitions/RectangleTransition.h"

#include "graphics/transitions/TransitionLayer.h"
#include "platform/Trace.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "utils/motion/Easing.h"

namespace velmora {

RectangleTransition::RectangleTransition(const std::string& dir, double seconds, std::uint32_t c)
    : Transition(seconds), color(c) {
    direction = dir;
    const int w = static_cast<int>(TransitionLayer::width());
    const int h = static_cast<int>(TransitionLayer::height());
    // The sizes not set here stay 0 from their initialisers, so "in" grows from 0 x 0 and "out"
    // shrinks to it.
    if (direction == IN) {
        endWidth = w;
        endHeight = h;
    } else if (direction == OUT) {
        beginWidth = w;
        beginHeight = h;
    } else {
        platform::trace("Invalid transition direction: " + direction);
        // Kept apart from complete, because reset() clears complete and start must still know that
        // the direction was refused.
        valid_ = false;
        complete = true;
    }
}

RectangleTransition::~RectangleTransition() { cleanup(); }

void RectangleTransition::start() {
    active = true;
    cleanup();  // a restarted effect replaces its shape and picture
    if (!valid_) {
        stop();  // also when the engine reset it to start it as a leave effect
        return;
    }
    capture_.restart();
    size = std::make_shared<TweenFloat2>();
    rectangleImg = SceneCapture::newImage(true);
    rect = std::make_shared<platform::display::Shape>();
    // Borrowed from rect, which owns it; cleanup nulls both together so that the pointer does not
    // outlive the shape.
    graphics = &rect->graphics();
    // The window of "in" starts closed, so the full cover has to be there before the first draw.
    // For "out" the window starts at full size, and the shape can stay empty until then.
    if (direction == IN) {
        graphics->beginFill(color & 0xFFFFFF, 1);
        graphics->drawRect(0, 0, TransitionLayer::width(), TransitionLayer::height());
        graphics->endFill();
    }
    TransitionLayer::add(rect);
    size->doOnComplete([this] { stop(); });
    size->tween(beginWidth, endWidth, beginHeight, endHeight, Easing::linear, durationMs());
}

void RectangleTransition::draw(platform::display::Graphics*) {
    if (!rect || !size) return;
    const double w = TransitionLayer::width();
    const double h = TransitionLayer::height();
    graphics->clear();
    graphics->beginFill(color & 0xFFFFFF, 1);
    graphics->drawRect(0, 0, w, h);
    graphics->endFill();
    capture_.scene(*rectangleImg);
    graphics->beginBitmapFill(rectangleImg);
    // Half of the remaining space goes on each side: on a 640 x 480 screen a 320 x 240 window
    // starts at (160, 120).
    graphics->drawRect((w - size->value1) * 0.5, (h - size->value2) * 0.5, size->value1, size->value2);
    graphics->endFill();
}

void RectangleTransition::cleanup() {
    rectangleImg = nullptr;
    if (!rect) return;
    TransitionLayer::remove(*rect);
    rect = nullptr;
    graphics = nullptr;
}

}  // namespace velmora
