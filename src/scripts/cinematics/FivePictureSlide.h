#pragma once
// A slide of five pictures; on its fourth picture the computer and doctor
// background layers fade out, and they come back two phases later.
#include <map>
#include <memory>
#include <string>

#include "behavior/ActorScript.h"

namespace velmora {
class TweenFloat;
}

namespace game {

class FivePictureSlide : public velmora::ActorScript {
public:
    explicit FivePictureSlide(velmora::ActorBase* actor);
    ~FivePictureSlide() override;

    double _phase = 0, _opacity = 0;

    void init() override;
    void ButtonOk();

    static const velmora::ClassRecord& record();

private:
    // Each named layer keeps one alpha fade: a new one replaces the running one.
    void fadeLayerTo(const std::string& layerName, double alpha, double seconds);
    std::map<std::string, std::unique_ptr<velmora::TweenFloat>> layerFades_;
};

}  // namespace game
