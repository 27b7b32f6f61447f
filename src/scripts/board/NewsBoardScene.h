#pragma once
// The event sheet of the news-themed boards: the common board start, and the
// television layer "backTele" flickers once a second.
#include "behavior/SceneScript.h"
#include "scripts/common/SceneLayerFade.h"

namespace game {

class NewsBoardScene : public velmora::SceneScript {
public:
    void init() override;
    static const velmora::ClassRecord& record();

    static constexpr double FLICKER_MS = 1000;

private:
    SceneLayerFade layers_{"SceneEvents_104"};
};

}  // namespace game
