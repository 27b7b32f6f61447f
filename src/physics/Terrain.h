#pragma once
// Terrain: a static piece of scene geometry for the physics world (one or
// more polygons, or a circle), solid, in a collision group of the game data,
// with an optional fill colour for debug drawing. It is an Actor so that
// collision events and listeners treat it like any other scene object. It
// exists only with a physics world.
#include <memory>
#include <optional>
#include <vector>

#include "models/actor/Actor.h"
#include "models/scene/SceneDefs.h"

class b2World;

namespace velmora {

class Terrain : public Actor {
public:
    // Builds a terrain with its body at (x, y) pixels; shapes are in physics
    // units. Null (traced) without a world.
    static std::shared_ptr<Terrain> create(Engine* engine, b2World* world, double x, double y,
                                           const std::vector<RegionShape>& shapes, int groupID, int fillColor = 0);

    explicit Terrain(Engine* engine);
    ~Terrain() override;

    bool isCircle = false;
    int fillColor = 0;
    std::optional<RegionShape> copy;
    double originalWidth = 0, originalHeight = 0;
    double regionWidth = 0, regionHeight = 0;

    int getFillColor() const { return fillColor; }

    // ---- size (pixels); the top-left corner stays where it is, the terrain
    // stays solid; refused whole as a region's is (Region::setRegionSize)
    void setRegionSize(double width, double height);
    void setRegionDiameter(double d) { setRegionSize(d, d); }
    void resetSize() { setRegionSize(originalWidth, originalHeight); }

    // ---- Actor operations
    void follow(Actor* actor) override;
    double getWidth() const override { return regionWidth; }
    double getHeight() const override { return regionHeight; }
    // Both coordinates or neither, as a region's (Region::setLocation).
    void setLocation(double x, double y) override;

private:
    void setup(b2World& world, double x, double y, const std::vector<RegionShape>& shapes);
};

}  // namespace velmora
