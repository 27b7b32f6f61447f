#pragma once
// The cast of a headless physics scene in tests and benchmarks: one sprite
// whose animations carry physics fixtures, and actor types in normal physics
// drawn with it. The caller lends the sprite to the game data.
#include <box2d/b2_polygon_shape.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "models/collision/Hitbox.h"
#include "models/resource/ActorType.h"
#include "models/resource/Animation.h"
#include "models/resource/PhysicsDefs.h"
#include "models/resource/Sprite.h"

namespace velmora::testing {

// A box fixture of half sizes hx, hy (physics units) around `center`.
inline FixtureDef boxFixture(float hx, float hy, b2Vec2 center = {0, 0}, int group = -1000, bool sensor = false) {
    FixtureDef fd;
    auto shape = std::make_shared<b2PolygonShape>();
    shape->SetAsBox(hx, hy, center, 0);
    fd.setShapes({shape});
    fd.density = 1;
    fd.groupID = group;
    fd.isSensor = sensor;
    return fd;
}

class PhysicsSprite {
public:
    explicit PhysicsSprite(int spriteID) : sprite(std::make_unique<Sprite>(spriteID, -1, "Crate", 0, true)) {}

    // A one-frame animation of w x h pixels, its origin in the middle, with these fixtures.
    void addAnimation(int id, const std::string& name, int w, int h, std::vector<FixtureDef> fixtures) {
        std::map<int, FixtureDef> defs;
        for (std::size_t i = 0; i < fixtures.size(); ++i) defs[static_cast<int>(i)] = fixtures[i];
        sprite->animations[id] = std::make_unique<Animation>(id, name, sprite.get(), std::map<int, Hitbox>{}, defs,
                                                             false, false, w, h, w * 0.5, h * 0.5,
                                                             std::vector<int>{100}, 1, 1, 1);
    }

    // An actor type in normal physics, of mass 1 and friction 0.5, whose body
    // is in its group; its default animation is the sprite's default (0).
    ActorType& type(int id, int group, b2BodyType bodyType = b2_dynamicBody) {
        BodyDef def;
        def.type = bodyType;
        def.groupID = group;
        def.mass = 1;
        def.aMass = 1;
        def.friction = 0.5f;
        types.push_back(std::make_unique<ActorType>(id, -1, "Type" + std::to_string(id), group, sprite->ID,
                                                    ActorType::BehaviorValues{}, def, PhysicsMode::NORMAL_PHYSICS,
                                                    true, true, false));
        return *types.back();
    }

    std::unique_ptr<Sprite> sprite;
    std::vector<std::unique_ptr<ActorType>> types;
};

}  // namespace velmora::testing
