#include "physics/Terrain.h"

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include "engine/Engine.h"
#include "physics/RegionShapes.h"
#include "physics/ShapeFactory.h"
#include "platform/Trace.h"

namespace velmora {

std::shared_ptr<Terrain> Terrain::create(Engine* engine, b2World* world, double x, double y,
                                         const std::vector<RegionShape>& shapes, int groupID, int fillColor) {
    if (!world || Engine::NO_PHYSICS) {
        platform::trace("A terrain region was refused: terrain needs the physics world, and the engine runs without one");
        return nullptr;
    }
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
    if (!body || shapes.empty()) return;

    const RegionShapes::FixtureSpec spec{.sensor = false, .groupID = groupID};
    if (std::holds_alternative<b2CircleShape>(shapes.front())) {
        isCircle = true;
        const auto& c = std::get<b2CircleShape>(shapes.front());
        if (RegionShapes::addFixtures(*body, *this, c, spec, "terrain region") > 0)
            regionWidth = originalWidth = regionHeight = originalHeight = c.m_radius * 2 * Engine::physicsScale;
        return;
    }
    // Every shape once (the first included): one fixture per convex piece.
    RegionShapes::Bounds b;
    for (const auto& s : shapes)
        if (RegionShapes::addFixtures(*body, *this, s, spec, "terrain region") > 0) b.include(s);
    if (b.empty) return;
    regionWidth = originalWidth = b.pixelWidth();
    regionHeight = originalHeight = b.pixelHeight();
}

void Terrain::setRegionSize(double width, double height) {
    const double oldWidth = regionWidth, oldHeight = regionHeight;
    if (!body || !body->GetFixtureList()) {
        platform::trace("setRegionSize refused: " + toString() + " has no physics shape to resize");
        return;
    }
    if (body->GetWorld()->IsLocked()) {
        platform::trace("setRegionSize refused: the physics world is stepping");
        return;
    }
    const float w = static_cast<float>(width / Engine::physicsScale);
    const float h = static_cast<float>(height / Engine::physicsScale);
    std::optional<RegionShape> shape;
    if (isCircle) {
        if (auto c = ShapeFactory::circle(b2Vec2(0, 0), w * 0.5f, "terrain size")) shape = *c;
    } else if (auto box = ShapeFactory::box(w * 0.5f, h * 0.5f, b2Vec2(0, 0), 0, "terrain size")) {
        shape = *box;
    }
    if (!shape) return;  // traced by the factory: the old shape stays
    // The top-left corner from the centre and the old size: a terrain's own
    // getX/getY use its 1 x 1 actor size and would shift it on every resize.
    const double left = body->GetPosition().x * Engine::physicsScale - oldWidth / 2;
    const double top = body->GetPosition().y * Engine::physicsScale - oldHeight / 2;
    RegionShapes::destroyFixtures(*body);
    // Still solid and in its own group: a resized floor must go on carrying actors.
    RegionShapes::addFixtures(*body, *this, *shape, {.sensor = false, .groupID = groupID}, "terrain region");
    regionWidth = width;
    regionHeight = height;
    setLocation(left, top);
}

void Terrain::setLocation(double x, double y) {
    setX(x + regionWidth / 2);
    setY(y + regionHeight / 2);
}

void Terrain::follow(Actor* actor) {
    if (!actor) return;
    setX(actor->realX + actor->cacheWidth / 2);
    setY(actor->realY + actor->cacheHeight / 2);
}

}  // namespace velmora
