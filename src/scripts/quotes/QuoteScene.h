#pragma once
// The quote scene: starts its music and, the first time it opens once every
// board is won, announces the closing quote with the unlock banner, marks it
// shown and saves the progress. A line under the scene's picture says what
// is still locked.
#include <string>

#include "behavior/SceneScript.h"

namespace game {

class QuoteScene : public velmora::SceneScript {
public:
    bool _DisplayedAchievment = false;

    void init() override;
    // The hint under the picture, in the player's language.
    static std::string hintText();

    static const velmora::ClassRecord& record();
};

}  // namespace game
