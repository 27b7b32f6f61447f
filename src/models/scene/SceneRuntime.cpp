/*
 * Connects the scene definitions to the engine through replaceable function hooks, and holds the
 * state they share: the layer stack and a pointer to the running scene. buildScene loads a
 * definition, swaps atlases, then hands size, gravity, layers and behaviours to the engine.
 * mountGrids works on the stack buildScene has filled. unmountGrids has to run before
 * cleanupScene, which empties the stack and drops the scene pointer that unmountGrids walks
 * through.
 */
#include "models/scene/SceneRuntime.h"

#include "engine/Engine.h"
#include "engine/EngineSeams.h"
#include "io/Data.h"
#include "models/GameModel.h"
#include "models/scene/AtlasSwap.h"
#include "models/scene/Layer.h"
#include "models/scene/Scene.h"
#include "models/scene/ScnReader.h"
#include "models/scene/Tile.h"
#include "models/scene/TileLayer.h"
#include "physics/PhysicsWorld.h"
#include "behavior/BehaviorInstance.h"
#include "platform/display/Sprite.h"

namespace velmora {

LayerStack SceneRuntime::layers;
Scene* SceneRuntime::scene = nullptr;

void SceneRuntime::install() {
    GameModel::newScene = [](int id, const std::string& name) { return std::make_shared<Scene>(id, name); };
    Scene::eventSheet = [](int behaviorID) { return std::make_shared<BehaviorInstance>(behaviorID, nullptr); };
    EngineSeams::sceneExists = &SceneRuntime::sceneExists;
    EngineSeams::buildScene = &SceneRuntime::buildScene;
    EngineSeams::cleanupScene = &SceneRuntime::cleanupScene;
    EngineSeams::updateTiles = &SceneRuntime::updateTiles;
    EngineSeams::updateLayers = [](double x, double y, double elapsed) { layers.updatePositions(x, y, elapsed); };
    EngineSeams::placeLayers = [](double x, double y) { layers.placeLayers(x, y); };
    EngineSeams::drawTileLayers = [](bool tileUpdated) {
        // Layers without tiles are skipped, and so are layers whose tiles and camera both stood
        // still.
        for (Layer* l : layers.interactiveLayers) {
            if (!l->tiles || !(tileUpdated || l->cameraMoved)) continue;
            // The cast cuts toward zero: a scroll factor of 0.5 with the camera at 101 gives 50,
            // at -101 gives -50.
            const int x = static_cast<int>(l->scrollFactorX * Engine::cameraX);
            const int y = static_cast<int>(l->scrollFactorY * Engine::cameraY);
            // A camera moving inside the same cells shows the same tiles.
            if (tileUpdated || !l->tiles->drawnAt(x, y)) l->tiles->draw(x, y);
            // Cleared even when the draw was skipped, because the tiles already on show fit the
            // new position.
            l->cameraMoved = false;
        }
    };
    BackgroundLayer::view = [] {
        return BackgroundLayer::View{Engine::screenWidth, Engine::screenHeight, Engine::sceneWidth, Engine::sceneHeight};
    };
}

void SceneRuntime::resetStatics() {
    // The running scene's grid actors go now, not with the scene definitions
    // at the very end of the process; their groups went with the registry.
    // (The definition itself may be gone: only the stack's own references.)
    for (auto& [id, layer] : layers.layers)
        if (auto* l = dynamic_cast<Layer*>(layer.get()); l && l->tiles) l->tiles->unmountGrid(nullptr);
    // The engine that owned master may be gone already.
    layers.master = nullptr;
    layers.clear();
    scene = nullptr;
}

// An entry holding a null pointer counts as no scene.
bool SceneRuntime::sceneExists(int sceneID) {
    auto& scenes = GameModel::get().scenes;
    auto it = scenes.find(sceneID);
    return it != scenes.end() && it->second;
}

// The ID must name an existing scene, as sceneExists tells: at throws for an unknown one, and the
// entry is dereferenced unchecked.
void SceneRuntime::buildScene(Engine& engine, int sceneID) {
    Scene& s = *GameModel::get().scenes.at(sceneID);
    s.load();
    scene = &s;

    // The old scene's atlases go before the new scene's arrive.
    auto& model = GameModel::get();
    // An atlas the model does not know counts as not belonging to all scenes.
    auto allScenes = [&model](int id) {
        auto it = model.atlases.find(id);
        return it != model.atlases.end() && it->second.allScenes;
    };
    const auto wanted = AtlasSwap::wanted(engine.loadedAtlases, s, engine.atlasesToLoad, engine.atlasesToUnload, allScenes);
    AtlasSwap::apply(
        engine.loadedAtlases, wanted, [](int id) { Data::get().unloadAtlas(id); },
        [](int id) { Data::get().loadAtlas(id); });
    // The requests hold for one scene change; left in place, they would be passed on again at the
    // next one.
    engine.atlasesToLoad.clear();
    engine.atlasesToUnload.clear();

    Engine::sceneWidth = s.sceneWidth;
    Engine::sceneHeight = s.sceneHeight;
    engine.gravityX = s.gravityX;
    engine.gravityY = s.gravityY;
    if (engine.world)
        engine.world->world().SetGravity(b2Vec2(static_cast<float>(s.gravityX), static_cast<float>(s.gravityY)));

    // Loading a strip leaves a tile on its last frame (3 for four durations), and a tile may have
    // run in an earlier scene, so the animation is put back to its start here.
    for (Tile* t : s.animatedTiles) {
        t->currFrame = 0;
        t->currTime = 0;
        t->updateSource = true;
    }
    // columns and rows check the geometry first, so a tile width of 0 ends in a ScnError and not
    // in a division by zero. A 640 x 480 scene in 32-pixel tiles gives 20 columns and 15 rows.
    const SceneGeometry g{s.sceneWidth, s.sceneHeight, s.tileWidth, s.tileHeight};
    if (engine.master)
        layers.initLayers(*engine.master, s.layers, s.tileWidth, s.tileHeight, g.columns(s.recordPath()),
                          g.rows(s.recordPath()));

    for (auto& [key, instance] : s.behaviorValues)
        if (instance) engine.sceneBehaviorValues.emplace_back(key, instance);
}

void SceneRuntime::cleanupScene(Engine&) {
    layers.clear();
    if (scene) scene->unload();
    scene = nullptr;
}

void SceneRuntime::mountGrids(Engine& engine, Group* terrainGroup) {
    for (auto& [order, layer] : layers.layersToDraw)
        if (auto* l = dynamic_cast<Layer*>(layer); l && l->tiles) l->tiles->mountGrid(&engine, terrainGroup);
}

// Goes through the stack and the definition, since a layer removed from the stack can still be in
// the scene's own table. A layer in both gets unmountGrid twice.
void SceneRuntime::unmountGrids(Group* terrainGroup) {
    auto unmount = [terrainGroup](const std::map<int, LayerStack::LayerPtr>& table) {
        for (auto& [id, layer] : table)
            if (auto* l = dynamic_cast<Layer*>(layer.get()); l && l->tiles) l->tiles->unmountGrid(terrainGroup);
    };
    unmount(layers.layers);
    if (scene) unmount(scene->layers);
}

bool SceneRuntime::updateTiles(double elapsed) {
    if (!scene) return false;
    bool changed = false;
    // Each tile is updated even after a change was found. An update moves a tile on by at most one
    // frame, so comparing the frame before and after misses no change.
    for (Tile* t : scene->animatedTiles) {
        const int before = t->currFrame;
        t->update(elapsed);
        changed = changed || t->currFrame != before;
    }
    return changed;
}

}  // namespace velmora
