#pragma once
#include <cstdint>
#include <string>

#include "platform/display/DisplayObjectContainer.h"

namespace platform::display {

// The root of the display tree: the window's drawing area. The application
// loop calls dispatchEnterFrame once per frame and then renders the tree.
class Stage : public DisplayObjectContainer {
public:
    Stage(int width, int height, double frameRate = 60, std::uint32_t color = 0xFFFFFF);

    int stageWidth() const { return stageWidth_; }
    int stageHeight() const { return stageHeight_; }
    // Sets the size and dispatches "resize" when it changed.
    void setSize(int width, int height);
    double frameRate() const { return frameRate_; }
    void setFrameRate(double fps);
    // Background colour 0xRRGGBB: the colour the frame is cleared to.
    std::uint32_t color() const { return color_; }
    void setColor(std::uint32_t rgb) { color_ = rgb & 0xFFFFFF; }

    // "normal", "fullScreen" or "fullScreenInteractive"; the window layer
    // keeps it in step with the window.
    const std::string& displayState() const { return displayState_; }
    void setDisplayState(std::string s) { displayState_ = std::move(s); }
    int fullScreenWidth() const { return fullScreenWidth_; }
    int fullScreenHeight() const { return fullScreenHeight_; }
    void setFullScreenSize(int w, int h) { fullScreenWidth_ = w; fullScreenHeight_ = h; }
    const std::string& align() const { return align_; }
    void setAlign(std::string a) { align_ = std::move(a); }
    const std::string& scaleMode() const { return scaleMode_; }
    void setScaleMode(std::string m) { scaleMode_ = std::move(m); }
    DisplayObject* focus() const { return focus_; }
    void setFocus(DisplayObject* o) { focus_ = o; }

    // The mouse position in stage pixels, set by the window layer.
    Point mousePosition() const { return mouse_; }
    void setMousePosition(double x, double y) { mouse_ = {x, y}; }

    // Dispatches "enterFrame" to the stage and to every object of the tree
    // that listens for it (a snapshot of the tree taken first). When no
    // object but a stage listens as the frame begins, the stage alone hears
    // it: an object that starts listening during the stage's own dispatch
    // hears from the next frame.
    void dispatchEnterFrame();

    // The stage cannot be moved, scaled or rotated; these are refused (traced).
    void setWidth(double) override;
    void setHeight(double) override;
    double width() const override { return stageWidth_; }
    double height() const override { return stageHeight_; }

private:
    int stageWidth_;
    int stageHeight_;
    double frameRate_;
    std::uint32_t color_;
    std::string displayState_ = "normal";
    int fullScreenWidth_ = 0;
    int fullScreenHeight_ = 0;
    std::string align_;
    std::string scaleMode_ = "showAll";
    DisplayObject* focus_ = nullptr;
    Point mouse_;
};

}  // namespace platform::display
