#pragma once
// A display object that refreshes itself after the asset scale
// (Engine::SCALE) changed: image instances, labels and tile layers.
namespace platform::display {
class DisplayObject;
}

namespace velmora {

class EngineScaleUpdateListener {
public:
    virtual ~EngineScaleUpdateListener() = default;
    virtual void updateScale() = 0;

    // Calls updateScale on the object and on every object below it that is
    // a listener, parents before their children. The children of each
    // container are walked over a snapshot, so a listener may change them.
    static void updateAll(platform::display::DisplayObject& root);
};

}  // namespace velmora
