/*
 * Keeps the stage's size and frame rate within usable values and sends the resize and enterFrame
 * events. Sizes below 0 become 0 both on construction and later. The enterFrame dispatch reaches
 * the stage first, then the listening objects below it, parents before their children.
 */
#include "platform/display/Stage.h"

#include <cmath>
#include <vector>

#include "platform/Trace.h"

namespace platform::display {

namespace {
// Depth first, parent before children. The shared pointers in the list keep each object alive even
// if a listener takes it out of the tree.
void collect(const std::shared_ptr<DisplayObject>& o, std::vector<std::shared_ptr<DisplayObject>>& out) {
    out.push_back(o);
    if (o->isContainer())
        for (const auto& c : static_cast<DisplayObjectContainer&>(*o).children()) collect(c, out);
}
}  // namespace

// A rate of zero, below zero or NaN falls back to 60. The mask drops the bits above the colour:
// 0xFF336699 is kept as 0x336699.
Stage::Stage(int width, int height, double frameRate, std::uint32_t color)
    : DisplayObjectContainer(DisplayKind::STAGE),
      stageWidth_(width < 0 ? 0 : width),
      stageHeight_(height < 0 ? 0 : height),
      frameRate_(frameRate > 0 ? frameRate : 60),
      color_(color & 0xFFFFFF) {}

void Stage::setSize(int width, int height) {
    width = width < 0 ? 0 : width;
    height = height < 0 ? 0 : height;
    // Compared after clamping, so setSize(-5, 600) on a 0 x 600 stage sends no event.
    if (width == stageWidth_ && height == stageHeight_) return;
    stageWidth_ = width;
    stageHeight_ = height;
    // Sent once both fields are stored, so a listener reads the new size.
    Event e(Event::RESIZE);
    dispatchEvent(e);
}

void Stage::setFrameRate(double fps) {
    // Written as a negated comparison so that NaN is refused too; the previous rate stays.
    if (!(fps > 0) || !std::isfinite(fps)) {
        trace("frame rate must be above 0: ignored");
        return;
    }
    frameRate_ = fps;
}

void Stage::dispatchEnterFrame() {
    Event e(Event::ENTER_FRAME);
    // Usually only the stage listens (the engine's frame): then the tree,
    // which holds every actor, is not walked.
    if (enterFrameListeners() == 0) {
        dispatchEvent(e);
        return;
    }
    // Taken before any listener runs, as listeners may add or remove children, which would upset a
    // walk over the live lists.
    std::vector<std::shared_ptr<DisplayObject>> all;
    for (const auto& c : children()) collect(c, all);
    dispatchEvent(e);
    for (auto& o : all) {
        // Asked at the object's turn, so a listener removed earlier in this frame is not called.
        if (!o->hasEventListener(Event::ENTER_FRAME)) continue;
        Event oe(Event::ENTER_FRAME);
        o->dispatchEvent(oe);
    }
}

void Stage::setWidth(double) { trace("the stage's width cannot be set: ignored"); }
void Stage::setHeight(double) { trace("the stage's height cannot be set: ignored"); }

}  // namespace platform::display
