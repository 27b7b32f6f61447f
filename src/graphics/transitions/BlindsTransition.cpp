/*
 * Covers or uncovers the screen with vertical strips whose shared width is driven by one linear
 * tween. The constructor settles the count and the two end widths, start creates the shape and the
 * tween, and each draw repaints all the strips from the tween's current value. The tween's
 * completion calls stop, and cleanup takes the shape off the transition layer.
 */
#include "graphics/transitions/BlindsTransition.h"

#include <string>

#include "graphics/transitions/TransitionLayer.h"
#include "platform/Trace.h"
#include "platform/display/Shape.h"
#include "utils/motion/Easing.h"

namespace velmora {

BlindsTransition::BlindsTransition(const std::string& dir, double seconds, int count, std::uint32_t c)
    : Transition(seconds), color(c), numBlinds(count) {
    direction = dir;
    if (numBlinds < 1) {
        // A slot width of W / 0 would draw nothing sensible (or loop without end).
        platform::trace("BlindsTransition: " + std::to_string(count) + " blinds; using 1");
        numBlinds = 1;
    } else if (numBlinds > MAX_BLINDS) {
        platform::trace("BlindsTransition: " + std::to_string(count) + " blinds; using " + std::to_string(MAX_BLINDS));
        numBlinds = MAX_BLINDS;
    }
    // On a layer 800 wide, 10 blinds give slots of 80: "in" runs the strip width from 80 to 0,
    // "out" from 0 to 80.
    const double slot = TransitionLayer::width() / numBlinds;
    if (direction == IN) {
        beginBlindWidth = slot;
        endBlindWidth = 0;
    } else if (direction == OUT) {
        beginBlindWidth = 0;
        endBlindWidth = slot;
    } else {
        platform::trace("Invalid transition direction: " + direction);
        valid_ = false;
        complete = true;
    }
}

BlindsTransition::~BlindsTransition() { cleanup(); }

void BlindsTransition::start() {
    active = true;
    cleanup();  // a restarted effect replaces its shape
    if (!valid_) {
        // The engine resets a complete leave effect before starting it: it
        // still ends at once rather than running for its duration.
        stop();
        return;
    }
    const double w = TransitionLayer::width();
    const double h = TransitionLayer::height();
    blindRect = platform::display::Rectangle(0, 0, beginBlindWidth, h);
    blindWidth = std::make_shared<TweenFloat>();
    rect = std::make_shared<platform::display::Shape>();
    graphics = &rect->graphics();
    // "in" begins fully covered, so the colour is painted now and the scene does not show before
    // the first draw.
    if (direction == IN) {
        // The mask removes the alpha byte, since opacity is passed separately: the default
        // 0xFF000000 becomes plain black at alpha 1.
        graphics->beginFill(color & 0xFFFFFF, 1);
        graphics->drawRect(0, 0, w, h);
        graphics->endFill();
    }
    TransitionLayer::add(rect);
    blindWidth->doOnComplete([this] { stop(); });  // in place before a 0 ms tween ends
    blindWidth->tween(beginBlindWidth, endBlindWidth, Easing::linear, durationMs());
}

void BlindsTransition::draw(platform::display::Graphics*) {
    // Before start and after cleanup there is no shape, and graphics must not be used.
    if (!rect || !blindWidth) return;
    const double slot = TransitionLayer::width() / numBlinds;
    graphics->clear();
    graphics->beginFill(color & 0xFFFFFF, 1);
    blindRect.x = 0;
    blindRect.width = blindWidth->value;
    // Puts the strip against the right edge of its slot: with a slot of 80 and a width of 30 it
    // starts at 50 and ends at 80.
    if (direction == IN) blindRect.x += slot - blindWidth->value;
    for (int i = 0; i < numBlinds; ++i) {
        graphics->drawRect(blindRect.x, blindRect.y, blindRect.width, blindRect.height);
        blindRect.x += slot;
    }
    graphics->endFill();
}

// The shape doubles as the mark that something is on the layer, so repeated calls, including the
// destructor's, do nothing more. graphics points into the shape and is reset with it.
void BlindsTransition::cleanup() {
    if (!rect) return;
    TransitionLayer::remove(*rect);
    rect = nullptr;
    graphics = nullptr;
}

}  // namespace velmora
