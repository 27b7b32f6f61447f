#pragma once
// Box2D body and fixture definitions with the engine's own fields, as the
// actor-type and sprite readers fill them and actors build bodies from them.
#include <memory>
#include <vector>

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_shape.h>

namespace velmora {

struct BodyDef : b2BodyDef {
    float friction = 0;
    float bounciness = 0;
    float mass = 0;
    float aMass = 0;  // rotational inertia
    bool ignoreGravity = false;
    int groupID = 3;
};

// A fixture definition that owns its shapes. A concave or large polygon of
// the data is split into convex pieces: `shapes` then holds every piece and
// the body gets one fixture per piece; `shape` always points at the first.
struct FixtureDef : b2FixtureDef {
    int groupID = 3;
    std::vector<std::shared_ptr<const b2Shape>> shapes;

    FixtureDef() = default;
    // Takes ownership of the shapes; `shape` = the first (null when none).
    void setShapes(std::vector<std::shared_ptr<const b2Shape>> pieces) {
        shapes = std::move(pieces);
        shape = shapes.empty() ? nullptr : shapes.front().get();
    }
};

}  // namespace velmora
