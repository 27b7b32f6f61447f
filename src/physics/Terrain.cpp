#include "physics/Terrain.h"

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include "engine/Engine.h"
#include "physics/RegionShapes.h"
#include "platform/Trace.h"

namespace velmora {

std::shared_ptr<Terrain> Terrain::create(Engine* engine, b2World* world, double x, double y,
                                         const std::vector<RegionShape>& shapes, int groupID, int fillColor) {
    if (!world || Engine::NO_PHYSICS) {
        platform::trace("A terrain region was refused: terrain needs the physics world, and the engine runs without one");
        return nullptr;
    }
    // Refused whole (traced), before a body exists: Box2D's body would stand
    // at the origin for a place that is no number.
    if (RegionShapes::refusedPlace("Terrain", "", x, y, true, x, y)) return nullptr;
    auto terrain = std::make_shared<Terrain>(engine);
    terrain->groupID = groupID;
    terrain->fillColor = fillColor;
    terrain->setup(*world, x, y, shapes);
    return terrain;
}

Terrain::Terrain(Engine* eng) : Actor(eng) {}

Terrain::~Terrain() = default;

void Terrain::setup(b2World& world, double x, double y, const std::vector<RegionShape>& shapes) {
    ID = -1;
    physicsMode = PhysicsMode::NORMAL_PHYSICS;
    alwaysSimulate = true;
    isRegion = false;
    isTerrainRegion = true;
    fixedRotation = true;
    ignoreGravity = defaultGravity = true;
    cacheWidth = cacheHeight = 1;
    setName("Terrain");
    if (!shapes.empty()) copy = shapes.front();

    body = RegionShapes::createBody(world, *this, b2_staticBody, groupID,
                                    b2Vec2(static_cast<float>(x / Engine::physicsScale),
                                           static_cast<float>(y / Engine::physicsScale)));
    if (!body) return;
    const auto added = RegionShapes::addShapes(*body, *this, shapes, {.sensor = false, .groupID = groupID}, "terrain region");
    isCircle = added.circle;
    if (added.empty) return;
    regionWidth = originalWidth = added.width;
    regionHeight = originalHeight = added.height;
}

void Terrain::setRegionSize(double width, double height) {
    if (RegionShapes::refusedResize(*this, isCircle, regionWidth, regionHeight, width, height)) return;
    // Still solid and in its own group: a resized floor must go on carrying actors.
    if (!RegionShapes::resize(*this, isCircle, width, height, {.sensor = false, .groupID = groupID}, "terrain region")) return;
    // The top-left corner from the centre and the old size: a terrain's own
    // getX/getY use its 1 x 1 actor size and would shift it on every resize.
    const double left = body->GetPosition().x * Engine::physicsScale - regionWidth / 2;
    const double top = body->GetPosition().y * Engine::physicsScale - regionHeight / 2;
    regionWidth = width;
    regionHeight = height;
    setLocation(left, top);
}

void Terrain::setLocation(double x, double y) {
    // Both coordinates or neither: setX and setY alone would each refuse only their own.
    if (RegionShapes::refusedPlace("setLocation", toString(), x, y, body != nullptr, x + regionWidth / 2,
                                   y + regionHeight / 2))
        return;
    setX(x + regionWidth / 2);
    setY(y + regionHeight / 2);
}

void Terrain::follow(Actor* actor) {
    if (actor) RegionShapes::centreOn(*this, *actor);
}

}  // namespace velmora
