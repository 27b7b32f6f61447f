/*
 * Keeps its drawing in one Graphics member and answers both the bounds query and the hit test from
 * it, so the two follow whatever was last drawn there.
 */
#pragma once
#include "platform/display/DisplayObject.h"
#include "platform/display/Graphics.h"

namespace platform::display {

// A leaf that shows vector drawing.
class Shape : public DisplayObject {
public:
    Shape() : DisplayObject(DisplayKind::SHAPE) {}

    Graphics& graphics() { return graphics_; }
    const Graphics& graphics() const { return graphics_; }

    Rectangle contentBounds() const override { return graphics_.bounds(); }
    bool hitTestContent(double x, double y) const override { return graphics_.hitTest(x, y); }

private:
    Graphics graphics_;
};

}  // namespace platform::display
