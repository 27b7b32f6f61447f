#pragma once
#include <map>
#include <memory>

#include "io/readers/AbstractReader.h"
#include "models/collision/Hitbox.h"
#include "models/resource/PhysicsDefs.h"

namespace velmora {

class Animation;
class MbsAnimation;
class Sprite;

class SpriteReader : public AbstractReader {
public:
    bool accepts(std::string_view typeName) const override { return typeName == "MbsSprite"; }
    std::shared_ptr<Resource> read(MbsObject& record) const override;

    std::unique_ptr<Animation> readAnimation(MbsAnimation& record, Sprite& sprite) const;
    // Physics fixtures by shape ID; shapes the factory refuses are left out (traced).
    std::map<int, FixtureDef> readShapes(MbsAnimation& record, int frameWidth, int frameHeight,
                                         const std::string& what = "animation") const;
    // Rectangle masks of the four-point polygons, placed at their smallest corner.
    std::map<int, Hitbox> readSimpleShapes(MbsAnimation& record, const std::string& what) const;
};

}  // namespace velmora
