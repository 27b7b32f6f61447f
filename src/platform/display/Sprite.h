/*
 * Adds a Graphics of its own to a container and answers the content queries from that drawing
 * alone. The button mode and hand cursor settings are plain flags, stored and read back here with
 * no other effect.
 */
#pragma once
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Graphics.h"

namespace platform::display {

// A container with its own vector drawing, drawn below its children.
class Sprite : public DisplayObjectContainer {
public:
    Sprite() : DisplayObjectContainer(DisplayKind::SPRITE) {}

    Graphics& graphics() { return graphics_; }
    const Graphics& graphics() const { return graphics_; }
    bool buttonMode() const { return buttonMode_; }
    void setButtonMode(bool v) { buttonMode_ = v; }
    bool useHandCursor() const { return useHandCursor_; }
    void setUseHandCursor(bool v) { useHandCursor_ = v; }

    // Covers the sprite's own drawing only; the children are not consulted in this override.
    Rectangle contentBounds() const override { return graphics_.bounds(); }
    bool hitTestContent(double x, double y) const override { return graphics_.hitTest(x, y); }

private:
    Graphics graphics_;
    bool buttonMode_ = false;
    bool useHandCursor_ = true;
};

}  // namespace platform::display
