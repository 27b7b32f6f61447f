/*
 * Fades a still picture of the old view out over whatever is drawn beneath it. start copies the
 * view into a bitmap once, fills a layer-sized shape with it and starts a tween from opaque to
 * transparent. update only passes the tween's value to the shape's alpha, so nothing is redrawn
 * during the fade.
 */
#include "graphics/transitions/CrossfadeTransition.h"

#include "graphics/transitions/TransitionLayer.h"
#include "platform/Trace.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "utils/motion/Easing.h"

namespace velmora {

CrossfadeTransition::CrossfadeTransition(std::shared_ptr<platform::display::DisplayObject> img, double seconds)
    : Transition(seconds), oldImg(img) {}

CrossfadeTransition::~CrossfadeTransition() { cleanup(); }

void CrossfadeTransition::start() {
    active = true;
    cleanup();  // a restarted effect replaces its picture
    const double w = TransitionLayer::width();
    const double h = TransitionLayer::height();
    bitmap = std::make_shared<platform::display::BitmapData>(static_cast<int>(w), static_cast<int>(h));
    // The effect does not keep the old view alive, so it may be gone by now. The fade then still
    // runs its full time, with nothing drawn into the bitmap.
    if (auto source = oldImg.lock())
        bitmap->draw(*source);
    else
        platform::trace("CrossfadeTransition: nothing to capture (the view is gone)");
    rect = std::make_shared<platform::display::Shape>();
    auto& g = rect->graphics();
    g.beginBitmapFill(bitmap);
    g.drawRect(0, 0, w, h);
    g.endFill();
    TransitionLayer::add(rect);
    rectAlpha = std::make_shared<TweenFloat>();
    rectAlpha->doOnComplete([this] { stop(); });  // in place before a 0 ms tween ends
    rectAlpha->tween(1, 0, Easing::linear, durationMs());
}

void CrossfadeTransition::update(double) {
    // Does nothing before start or after cleanup, when there is no shape.
    if (rect && rectAlpha) rect->setAlpha(rectAlpha->value);
}

// Lets go of this object's hold on the bitmap even when no shape was made; the shape's removal is
// skipped if it has already happened.
void CrossfadeTransition::cleanup() {
    bitmap = nullptr;
    if (!rect) return;
    TransitionLayer::remove(*rect);
    rect = nullptr;
}

}  // namespace velmora
