#pragma once
// The calls the engine makes into subsystems that are built later (game
// data, scenes, actors, regions, physics, layers, tiles, drawing
// context, shaders). Each is empty until its subsystem sets it; an empty
// seam is skipped (or gives the neutral answer noted), so the engine runs
// with empty scenes and its frame loop and dispatch are complete now.
//
// Class-level state: reset by resetStatics (tests install recorders here).
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "utils/Value.h"

namespace velmora {

class ActorBase;
class Engine;

struct EngineSeams {
    // --- platform ---
    // The window's rendering context type ("opengl", "opengles", "webgl"); empty: none.
    static std::function<std::string()> renderContextType;
    static std::function<void()> glInitialize;

    // --- game data ---
    static std::function<void()> openGameData;
    // The game model's attributes (values are shared, not copied).
    static std::function<std::vector<std::pair<std::string, Value>>()> gameModelAttributes;
    static std::function<std::vector<int>()> activeAtlases;

    // --- scenes ---
    // Whether a scene of that ID exists (empty seam: every ID names an empty scene).
    static std::function<bool(int sceneID)> sceneExists;
    // Builds the scene's content (layers, regions, actors, behaviours...)
    // after the engine's own part of the load.
    static std::function<void(Engine& engine, int sceneID)> buildScene;
    // Tears down the scene's content before the engine's own part of the cleanup.
    static std::function<void(Engine& engine)> cleanupScene;

    // --- actors, regions, groups ---
    static std::function<ActorBase*(int id)> getActor;
    static std::function<Value(int id)> getRegion;
    static std::function<Value(int id)> getGroup;
    static std::function<bool(const Object& actor)> isActorAlive;   // empty: alive
    static std::function<bool(const Object& actor)> isActorPaused;  // empty: not paused
    // Pauses (true) or resumes (false) every live actor of the scene.
    static std::function<void(bool paused)> pauseActors;

    // --- stages of the fixed step and of the frame ---
    // The physics world's active area (physics units).
    static std::function<void(double lowerX, double lowerY, double upperX, double upperY)> setPhysicsScreenBounds;
    static std::function<void()> stepPhysics;  // 0.01 s, 3 + 3 iterations, forces cleared, debug draw
    static std::function<void(double elapsed)> updateRegions;
    static std::function<void(double elapsed)> updateAnimations;
    // The actor pass; returns the actors that died during it.
    static std::function<std::vector<ActorBase*>(double elapsed)> updateActors;
    // Turns collision handling off for an actor that died in the actor pass.
    static std::function<void(ActorBase& actor)> disableCollisions;
    // Advances the animated tiles; whether one changed its frame.
    static std::function<bool(double elapsed)> updateTiles;
    static std::function<void(double cameraX, double cameraY, double elapsed)> updateLayers;
    // Puts the scene's layers where the camera is, without advancing them.
    static std::function<void(double cameraX, double cameraY)> placeLayers;
    // End of frame: removes dead actors and refreshes drawing matrices.
    static std::function<void()> actorBookkeeping;
    // Drawing pass parts.
    static std::function<void(bool tileUpdated)> drawTileLayers;
    static std::function<void()> captureShader;

    static void resetStatics();
};

}  // namespace velmora
