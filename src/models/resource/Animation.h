#pragma once
// One animation of a sprite: its frames cut from the sprite sheet at the
// current asset scale, their durations, and the shared timer that all actors
// showing a synchronised animation follow.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "models/collision/Hitbox.h"
#include "models/resource/PhysicsDefs.h"

namespace platform::display {
class BitmapData;
}

namespace velmora {

class Sprite;

class Animation {
public:
    using Image = std::shared_ptr<platform::display::BitmapData>;

    // A frame grid of 0 across or down counts as 1. Without a parent the
    // animation is a placeholder: one UNLOADED frame, never registered, never
    // loaded.
    Animation(int animID, std::string animName, Sprite* parent, std::map<int, Hitbox> simpleShapes,
              std::map<int, FixtureDef> physicsShapes, bool looping, bool sync, int imgWidth, int imgHeight,
              double originX, double originY, std::vector<int> durations, int frameCount, int framesAcross,
              int framesDown);
    ~Animation();
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    int animID;
    std::string animName;
    Sprite* parent;
    std::map<int, Hitbox> simpleShapes;
    std::map<int, FixtureDef> physicsShapes;
    bool looping;
    bool sync;
    std::vector<int> durations;
    std::vector<Image> frames;
    int frameWidth;
    int frameHeight;
    double originX;
    double originY;
    double sharedTimer = 0;
    int sharedFrameIndex = 0;
    int imgWidth;
    int imgHeight;
    int frameCount;
    int framesAcross;
    int framesDown;
    // The grid as every division by it takes it: at least 1. The fields are
    // public and a caller may set them to 0 or below after construction; a
    // grid of 0 is one column or row, as the constructor makes it.
    int across() const { return framesAcross > 0 ? framesAcross : 1; }
    // The frame count as every path reads it: a count set below 0 after
    // construction cuts no frame.
    int count() const { return frameCount > 0 ? frameCount : 0; }
    int down() const { return framesDown > 0 ? framesDown : 1; }
    bool graphicsLoaded = false;

    // The sheet "assets/graphics/<IMG_BASE>/sprite-<sprite ID>-<animID>.png".
    std::string imagePath() const;
    void loadGraphics();
    void unloadGraphics();
    // Advances the shared timer by one frame at most.
    void update(double elapsed);
    // False (traced, naming the sprite) when the frames were reduced to GPU-only textures.
    bool checkImageReadable() const;

    // Animations on the shared timer (looping, two frames or more); not owned.
    static std::vector<Animation*> allAnimations;
    static void updateAll(double elapsed);
    // The 1 x 1 placeholder image, made once and kept for the run.
    static const Image& UNLOADED();
    static void resetStatics();
};

}  // namespace velmora
