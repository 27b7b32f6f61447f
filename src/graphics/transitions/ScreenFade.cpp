#include "graphics/transitions/ScreenFade.h"

#include "graphics/transitions/TransitionLayer.h"
#include "platform/display/Shape.h"
#include "utils/motion/Easing.h"

namespace velmora {

ScreenFade::ScreenFade(double seconds, std::uint32_t c, double fromAlpha, double toAlpha)
    : Transition(seconds), color(c), from_(fromAlpha), to_(toAlpha) {}

ScreenFade::~ScreenFade() { cleanup(); }

void ScreenFade::start() {
    active = true;
    cleanup();  // a restarted effect replaces its rectangle
    rect = std::make_shared<platform::display::Shape>();
    rect->setAlpha(from_);
    auto& g = rect->graphics();
    g.beginFill(color & 0xFFFFFF, 1);
    g.drawRect(0, 0, TransitionLayer::width() + 4, TransitionLayer::height() + 4);
    g.endFill();
    TransitionLayer::add(rect);
    rectAlpha = std::make_shared<TweenFloat>();
    // The end callback is in place before the tween starts: a tween of 0 ms
    // ends inside tween().
    rectAlpha->doOnComplete([this] { stop(); });
    rectAlpha->tween(from_, to_, Easing::linear, durationMs());
}

void ScreenFade::update(double) {
    if (rect && rectAlpha) rect->setAlpha(rectAlpha->value);
}

void ScreenFade::cleanup() {
    if (!rect) return;
    TransitionLayer::remove(*rect);
    rect = nullptr;
}

}  // namespace velmora
