#pragma once
// A sprite resource (not the display-list sprite): its animations by ID.
#include <functional>
#include <map>
#include <memory>

#include "models/resource/Animation.h"
#include "models/resource/Resource.h"

namespace velmora {

class Sprite : public Resource {
public:
    Sprite(int ID, int atlasID, std::string name, int defaultAnimation, bool readableImages);

    int defaultAnimation;
    std::map<int, std::unique_ptr<Animation>> animations;
    bool readableImages;

    // Frame size of the default animation in game pixels (0 without one).
    int width() const;
    int height() const;
    // The animation with that ID, or null.
    Animation* getAnimation(int animID) const;

    void loadGraphics() override;
    void unloadGraphics() override;
    // subID -1: every animation; otherwise that one. Live actors showing this
    // sprite then rebuild their animations.
    void reloadGraphics(int subID) override;
};

}  // namespace velmora
