#pragma once
// ScenePhysics: the running scene's regions, terrain regions, joints and
// terrain outlines. The scene load makes the outlines, regions and terrain
// regions before the placed actors and the joints after them (joints join
// their bodies); the scene cleanup
// empties them while the physics world still exists, so every region,
// terrain, outline and joint is destroyed once, by its owner, before the
// world goes.
//
// A terrain outline (a wireframe of the scene) becomes an invisible static
// actor of the terrain group 1 whose body is the outline's edges, each with
// its neighbours as ghost vertices, so that actors slide along the outline
// without catching on its corners. It is a member of group 1 but in no
// actor table.
//
// Class-level state: the tables of the running engine, reset by resetStatics.
#include <memory>
#include <vector>

namespace velmora {

class Actor;
class ActorRegistry;
class Engine;
class JointRegistry;
class RegionRegistry;
class Scene;

class ScenePhysics {
public:
    // Terrain outlines, regions and terrain regions of the scene (the world, if
    // any, is the engine's); then, once the placed actors exist, its joints.
    static void loadAreas(Engine& engine, ActorRegistry& actors, const Scene& scene);
    static void loadJoints(const Scene& scene);
    // Joints, then regions and terrain; nothing when no scene was loaded.
    static void clearScene();
    static void resetStatics();

    // The running scene's tables; null before the first scene load.
    static RegionRegistry* regions();
    static JointRegistry* joints();
    // The actors of the scene's terrain outlines.
    static const std::vector<std::shared_ptr<Actor>>& outlines() { return outlines_; }

private:
    static void loadOutlines(Engine& engine, ActorRegistry& actors, const Scene& scene);

    static std::unique_ptr<RegionRegistry> regions_;
    static std::unique_ptr<JointRegistry> joints_;
    static std::vector<std::shared_ptr<Actor>> outlines_;
    static ActorRegistry* outlineActors_;  // the registry whose group 1 holds the outlines
};

}  // namespace velmora
