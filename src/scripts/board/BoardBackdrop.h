#pragma once
// Makes a board's background react to the epidemic: the layer named by
// sceneFade fades out band by band as the infection ratio rises, and the
// RandomFadingLayer pulses at random for the whole scene.
#include <string>

#include "behavior/SceneScript.h"
#include "scripts/common/SceneLayerFade.h"

namespace game {

class BoardBackdrop : public velmora::SceneScript {
public:
    bool _play = false;
    std::string _sceneFade;
    std::string _RandomFadingLayer = "backShadow";

    void init() override;

    void _customEvent_ButtonOk();
    void _customEvent_Victory();
    void _customEvent_Looser();

    // The alpha of the faded layer for an infection ratio (a value that is
    // not a number counts as no infection).
    static double alphaForRatio(const velmora::Value& ratio);

    static const velmora::ClassRecord& record();

private:
    bool enabled() const;
    void pulse(int lowestPercent);

    SceneLayerFade layers_{"LayerManager"};
};

}  // namespace game
