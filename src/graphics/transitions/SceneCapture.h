#pragma once
// SceneCapture: the picture of the running scene that the shaped effects
// start from: the engine's colour layer, then its scene layers, drawn into a
// screen-sized image with no matrix, colour transform, blend mode or clip.
//
// Every capture first clears the image, so a scene with transparent parts
// never shows an earlier frame through them. Drawing a display tree needs
// the renderer (BitmapData.draw through GL); without one (the headless
// backend draws nothing anyway) the capture is left out and traced once per
// effect run instead of every frame.
#include <memory>
#include <string>

namespace platform::display {
class BitmapData;
class DisplayObject;
}  // namespace platform::display

namespace velmora {

class SceneCapture {
public:
    // `effect` names the effect in the trace.
    explicit SceneCapture(std::string effect) : effect_(std::move(effect)) {}

    // A new transparent image of the screen in drawing pixels (int(W) x int(H)).
    // With a renderer and onGpu, the image lives on the GPU only: captures
    // into it and drawings of it need no read-back, but its pixels cannot be
    // read on the CPU.
    static std::shared_ptr<platform::display::BitmapData> newImage(bool onGpu = false);

    // Whether pictures can be taken; traces the first refusal of a run.
    bool available();
    // A new run of the effect: a missing renderer is traced again.
    void restart() { traced_ = false; }

    // Clears `into` and draws the running engine's colour layer and scene layers.
    bool scene(platform::display::BitmapData& into);
    // Clears `into` and draws `under`, then `over` (either may be null).
    bool objects(platform::display::BitmapData& into, const platform::display::DisplayObject* under,
                 const platform::display::DisplayObject* over);
    // Makes `image` transparent (on the GPU for a GPU-only image).
    void clear(platform::display::BitmapData& image);

private:
    std::string effect_;
    bool traced_ = false;
    std::shared_ptr<platform::display::BitmapData> eraser_;  // one opaque pixel
};

}  // namespace velmora
