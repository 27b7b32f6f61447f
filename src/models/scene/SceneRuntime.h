#pragma once
// Puts scene definitions and layers into the running engine: which scenes
// exist, the content of a scene load (definition, atlas change, scene size
// and gravity, the layer stack, the scene's behaviours) and of a cleanup, and
// the per-step layer scrolling and tile animation.
#include <memory>

#include "models/scene/LayerStack.h"

namespace velmora {

class Engine;
class Group;
class Scene;

class SceneRuntime {
public:
    // Wires the engine's and the game model's seams to the scene code.
    static void install();
    static void resetStatics();

    // The running scene's layers and definition (null between scenes).
    static LayerStack layers;
    static Scene* scene;

    static bool sceneExists(int sceneID);
    static void buildScene(Engine& engine, int sceneID);
    static void cleanupScene(Engine& engine);
    // After the layers and the groups: every interactive layer's collision
    // grid becomes its grid actor, from the back layer to the front one.
    static void mountGrids(Engine& engine, Group* terrainGroup);
    // Before the groups go: every grid actor of the scene's layers (removed
    // layers included) leaves the group and is destroyed.
    static void unmountGrids(Group* terrainGroup);
    // Advances the animated tiles; whether one changed its frame.
    static bool updateTiles(double elapsed);
};

}  // namespace velmora
