#pragma once
// ScenePhysics: the running scene's regions, terrain regions and joints.
// The scene load fills them from the scene's definitions once its placed
// actors exist (joints join their bodies); the scene cleanup empties them
// while the physics world still exists, so every region, terrain and joint
// is destroyed once, by its owner, before the world goes.
//
// Class-level state: the tables of the running engine, reset by resetStatics.
#include <memory>

namespace velmora {

class ActorRegistry;
class Engine;
class JointRegistry;
class RegionRegistry;
class Scene;

class ScenePhysics {
public:
    // Regions, terrain regions, then joints of the scene (the world, if any, is the engine's).
    static void load(Engine& engine, ActorRegistry& actors, const Scene& scene);
    // Joints, then regions and terrain; nothing when no scene was loaded.
    static void clearScene();
    static void resetStatics();

    // The running scene's tables; null before the first scene load.
    static RegionRegistry* regions();
    static JointRegistry* joints();

private:
    static std::unique_ptr<RegionRegistry> regions_;
    static std::unique_ptr<JointRegistry> joints_;
};

}  // namespace velmora
