#pragma once
// Region: an invisible area of the scene that knows which actors are inside
// it and tells behaviours when one enters or leaves, and when the mouse
// enters, leaves, presses or releases over it. It draws nothing.
//
// With a physics world it is a sleeping, gravity-free dynamic body of sensor
// fixtures; the contact listener calls addActor/removeActor. Without one it
// is a not solid Hitbox of REGION_GROUP that moving actors run into (they
// call regionAddActor), and its own update drops actors that no longer
// overlap it.
//
// Entries and exits are only queued by addActor/removeActor (which may run
// inside the world step or an actor's movement) and reported by the region's
// own update, once per step.
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "behavior/ActorBase.h"
#include "models/actor/Actor.h"
#include "models/scene/SceneDefs.h"
#include "platform/display/Rectangle.h"
#include "utils/Object.h"

class b2World;

namespace velmora {

class Region : public Actor, public RegionListeners {
public:
    // Builds a region at (x, y): the centre with a physics world (pixels),
    // the top-left corner without one. `world` is null when the engine runs
    // without physics (Engine::NO_PHYSICS); shapes are in physics units.
    static std::shared_ptr<Region> create(Engine* engine, b2World* world, double x, double y,
                                          const std::vector<RegionShape>& shapes,
                                          std::optional<platform::display::Rectangle> simpleBounds);

    explicit Region(Engine* engine);
    ~Region() override;

    bool isCircle = false;
    // The actors inside, by ID (the reference tells a recycled or freed actor apart).
    std::map<int, Ref<Actor>> containedActors;
    std::optional<RegionShape> copy;
    std::optional<platform::display::Rectangle> simpleBounds;
    double regionWidth = 0, regionHeight = 0;
    double originalWidth = 0, originalHeight = 0;
    std::vector<Ref<Actor>> justAdded;
    std::vector<Ref<Actor>> justRemoved;

    // ---- membership (null actors and actors without an ID are ignored)
    void addActor(Actor* actor);
    void removeActor(Actor* actor);
    bool containsActor(const Actor* actor) const;
    const std::map<int, Ref<Actor>>& getContainedActors() const { return containedActors; }

    // ---- size (pixels); the top-left corner stays where it is. Both sizes
    // or neither, on the creation rule (RegionShapes::refusedBoxSize), and
    // only where the new centre is a place the body can take.
    void setRegionSize(double width, double height);
    void setRegionDiameter(double d) { setRegionSize(d, d); }
    void resetSize() { setRegionSize(originalWidth, originalHeight); }

    // ---- Actor operations
    void innerUpdate(double elapsed, bool hudCheck) override;
    void follow(Actor* actor) override;
    double getWidth() const override { return regionWidth; }
    double getHeight() const override { return regionHeight; }
    bool isMouseOver() override;
    // Both coordinates or neither (traced): a place that is no number, or
    // with a body, one that puts its centre beyond the physics range.
    void setLocation(double x, double y) override;

    // ---- CollisionActor hooks: a moving actor ran into the region's mask, or
    // the contact listener saw an actor's first contact with the region begin
    // or its last one end
    void regionAddActor(CollisionActor& actor) override;
    void regionRemoveActor(CollisionActor& actor) override;

private:
    void reportQueue(std::vector<Ref<Actor>>& queue, ListenerList<ActorBase*>& listeners);
    void dropActorsOutside();
    void setup(b2World* world, double x, double y, const std::vector<RegionShape>& shapes,
               std::optional<platform::display::Rectangle> bounds);
    void updateMouse();
    void tellMouse(int state);
};

}  // namespace velmora
