// The stages of the engine's scene load, and its pause, camera and
// fatal-error services.
#include <box2d/b2_edge_shape.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/ActorRegistry.h"
#include "engine/Engine.h"
#include "graphics/transitions/Transition.h"
#include "io/Data.h"
#include "models/GameModel.h"
#include "models/actor/Actor.h"
#include "models/actor/Group.h"
#include "models/scene/AtlasSwap.h"
#include "models/scene/Layer.h"
#include "models/scene/Scene.h"
#include "models/scene/ScnReader.h"
#include "models/scene/Tile.h"
#include "models/scene/TileLayer.h"
#include "physics/JointRegistry.h"
#include "physics/PhysicsWorld.h"
#include "physics/RegionRegistry.h"
#include "platform/MessageBox.h"
#include "platform/Trace.h"
#include "platform/display/Sprite.h"
#include "utils/Value.h"

namespace velmora {

Engine::FatalHandler Engine::fatalError = [](const std::string& text) {
    platform::MessageBox::showError("Error", text);
    std::exit(-1);
};

// ---------------------------------------------------------------- scene load stages

void Engine::swapAtlases(Scene& s) {
    // The old scene's atlases go before the new scene's arrive.
    auto& model = GameModel::get();
    auto allScenes = [&model](int id) {
        auto it = model.atlases.find(id);
        return it != model.atlases.end() && it->second.allScenes;
    };
    const auto wanted = AtlasSwap::wanted(loadedAtlases, s, atlasesToLoad, atlasesToUnload, allScenes);
    AtlasSwap::apply(
        loadedAtlases, wanted, [](int id) { Data::get().unloadAtlas(id); }, [](int id) { Data::get().loadAtlas(id); });
    atlasesToLoad.clear();
    atlasesToUnload.clear();
}

void Engine::loadGroups() {
    // Groups before the actors, so that each actor finds its own.
    if (actors) actors->loadGroups(GameModel::get());
}

void Engine::loadTerrain(Scene& s) {
    // The layers, with their tile layers, from the back to the front.
    for (Tile* t : s.animatedTiles) {
        t->currFrame = 0;
        t->currTime = 0;
        t->updateSource = true;
    }
    const SceneGeometry geometry{s.sceneWidth, s.sceneHeight, s.tileWidth, s.tileHeight};
    if (master)
        layers.initLayers(*master, s.layers, s.tileWidth, s.tileHeight, geometry.columns(s.recordPath()),
                          geometry.rows(s.recordPath()));
    // Solid tiles are terrain for the simple collision system: every
    // interactive layer's collision grid becomes its grid actor.
    Group* terrain = actors ? actors->getGroup(GameModel::TERRAIN_ID) : nullptr;
    for (auto& [order, layer] : layers.layersToDraw)
        if (auto* l = dynamic_cast<Layer*>(layer); l && l->tiles) {
            l->tiles->scene = &s;
            l->tiles->mountGrid(this, terrain);
        }
    loadOutlines(s);
}

void Engine::loadOutlines(const Scene& s) {
    Group* terrain = actors ? actors->getGroup(GameModel::TERRAIN_ID) : nullptr;
    // A terrain outline becomes an invisible static actor of group 1 whose
    // body is the outline's edges, each with its neighbours as ghost
    // vertices, so that actors slide along it without catching on corners.
    if (NO_PHYSICS || !world) return;
    for (const Wireframe& w : s.wireframes) {
        if (w.shape.empty()) continue;  // the reader traced why
        ActorArgs args;
        args.engine = this;
        args.ID = Actor::TILE_GRID_ACTOR_ID;
        args.groupID = 1;
        args.x = w.x;
        args.y = w.y;
        args.layerID = -1;
        args.width = std::trunc(w.width);
        args.height = std::trunc(w.height);
        args.stationary = true;
        args.canRotate = false;
        for (const b2EdgeShape& edge : w.shape) args.shapes.push_back(std::make_shared<b2EdgeShape>(edge));
        args.shapeArray = true;
        std::shared_ptr<Actor> outline = Actor::create(args);
        outline->setName("Terrain");
        outline->typeID = -1;
        outline->setVisible(false);
        if (terrain) terrain->addChild(outline.get());
        outlines.push_back(std::move(outline));
    }
}

void Engine::loadRegions(Scene& s) {
    if (!regions) return;
    b2World* w = !NO_PHYSICS && world ? &world->world() : nullptr;
    regions->world = w;
    if (joints) joints->setWorld(w);
    regions->loadRegions(s.regions);
    regions->loadTerrainRegions(s.terrainRegions);
}

void Engine::loadActors(Scene& s) {
    if (actors) actors->loadActors(s.actors);
}

void Engine::loadJoints(Scene& s) {
    if (joints) joints->loadJoints(s.joints);
}

void Engine::loadDeferredActors() {
    if (actors) actors->loadDeferredActors();
}

// ---------------------------------------------------------------- pause and camera

void Engine::pause() {
    if (isTransitioning()) {
        platform::trace("Cannot pause while scene is transitioning.");
        return;
    }
    paused = true;
    if (actors) actors->pauseActors(true);
    invokeListeners(whenPausedListeners, true);
}

void Engine::unpause() {
    paused = false;
    if (actors) actors->pauseActors(false);
    invokeListeners(whenPausedListeners, false);
}

void Engine::loadCamera() {
    if (camera) camera->destroy();
    ActorArgs args;
    args.engine = this;
    args.ID = -1;
    args.groupID = 2;
    args.width = 2;
    args.height = 2;
    args.autoScale = false;
    // Positions only: the camera has neither a body nor a collision mask.
    args.physicsMode = PhysicsMode::MINIMAL_PHYSICS;
    camera = Actor::create(args);
    camera->setName("Camera");
    camera->isCamera = true;
    cameraX = cameraY = 0;
}

void Engine::moveCamera(double x, double y) {
    // A NaN or infinite centre has no screen around it: every actor that
    // leaves the screen would be recycled at the next step, the one in its
    // middle too. Refused, as setZoom and shakeScreen refuse such values.
    if (!std::isfinite(x) || !std::isfinite(y)) {
        platform::trace("moveCamera refused: the centre (" + Value::formatFloat(x) + ", " + Value::formatFloat(y) +
                        ") is not a finite place");
        return;
    }
    if (camera) camera->setLocation(x, y);
    const double centreX = camera ? camera->realX : x;
    const double centreY = camera ? camera->realY : y;
    double cx = centreX - screenWidthHalf, cy = centreY - screenHeightHalf;
    if (limitCameraToScene) {
        // The upper limit first, so a scene smaller than the screen keeps the corner at 0.
        cx = std::max(0.0, std::min(cx, static_cast<double>(sceneWidth - screenWidth)));
        cy = std::max(0.0, std::min(cy, static_cast<double>(sceneHeight - screenHeight)));
    }
    cameraX = cx * SCALE;
    cameraY = cy * SCALE;
    if (zoomMultiplier != 1 && isHUDZoomable && hudLayer) {
        hudLayer->setX(-(cameraX / SCALE));
        hudLayer->setY(-(cameraY / SCALE));
    }
}

void Engine::cameraFollow(const Actor& actor) {
    moveCamera(actor.colX + actor.cacheWidth * 0.5, actor.colY + actor.cacheHeight * 0.5);
}

}  // namespace velmora
