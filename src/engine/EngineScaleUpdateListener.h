#pragma once
// A display object that lays itself out again after the asset scale changed
// (labels, image instances); Engine::reloadScreen finds them under the root view.
namespace velmora {

class EngineScaleUpdateListener {
public:
    virtual ~EngineScaleUpdateListener() = default;
    virtual void updateScale() = 0;
};

}  // namespace velmora
