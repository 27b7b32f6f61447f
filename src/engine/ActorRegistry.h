#pragma once
// ActorRegistry: the engine's registries of the running scene's actors. It is
// the only place where actors are made from placed-actor records and actor
// types, revived from the recycled pools, retired into them and removed; it
// also keeps the scene's run-time groups and the layers actors are put on.
//
// It owns every actor it made until removeActor (or the scene's cleanup).
// Removal of dying actors happens at the end of the step (bookkeeping), never
// during a walk that may still reach them; the actor pass walks a snapshot.
//
// The engine owns it for its whole life; every scene load fills it and the
// cleanup empties it.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "models/GroupDef.h"
#include "models/scene/SceneDefs.h"
#include "models/collision/CollisionActor.h"

namespace velmora {

class Actor;
class ActorBase;
class ActorLayer;
class ActorLayers;
class ActorType;
class Engine;
class G;
class GameModel;
class Group;

class ActorRegistry : public ActorGroups {
public:
    // The element ID that asks for a fresh actor ID.
    static constexpr int FRESH_ID = 100000000;
    // Where a retired actor is parked, in pixels.
    static constexpr double PARK = 1000000;
    // As a group argument: the given actor's own group.
    static constexpr int INHERIT_ID = -1000;

    explicit ActorRegistry(Engine& engine);
    ~ActorRegistry() override;
    ActorRegistry(const ActorRegistry&) = delete;
    ActorRegistry& operator=(const ActorRegistry&) = delete;

    Engine& engine;

    // ---- scene lifecycle
    // The scene's end: destroys every actor of the scene, retired ones first,
    // then the live ones (each releasing its body, behaviours, listeners,
    // tweens, label and collision events) and frees them at once unless a
    // walk over the actors is running (then at the end of the frame); drops
    // the groups and layers. The next-scene queue stays.
    void clearScene();

    // ---- groups
    // Scene load: a group for every group definition, in order, then
    // "Regions" (-2); the simple-collision tables from the game model's
    // collision map and its groups-collide-with lists; the mask queries walk
    // these groups from now on.
    void loadGroups(const std::vector<GroupDef>& definitions,
                    const std::optional<std::vector<std::vector<bool>>>& collisionMap,
                    const std::map<int, std::vector<int>>& groupsCollidesWith);
    void loadGroups(const GameModel& model);
    Group& addGroup(int ID, const std::string& name);
    // ID -1000 with an actor: the actor's own group. Null when there is none.
    Group* getGroup(int ID, const Actor* actor = nullptr) const;
    // The group of that name, else group 3 ("Actors"), else null.
    Group* getGroupByName(const std::string& name) const;
    void visitGroup(int groupID, GroupVisitor& visitor) override;

    // ---- layers: those of the engine's layer stack (asked every time, so
    // every change of the stack is seen); the HUD layer separately. A test
    // without a layer stack hands its own layers.
    void setLayers(ActorLayers* layers) { layers_ = layers; }
    void setHUDLayer(ActorLayer* layer) { hudLayer_ = layer; }
    ActorLayer* getHUDLayer() const { return hudLayer_; }
    // The layer of that ID; an unknown ID gives the top layer (traced), -1 gives none.
    ActorLayer* getLayerById(int layerID) const;
    // 0: front (top) layer, 1: middle, 2: back (bottom); any other: the top layer (traced).
    ActorLayer* getLayerByOrder(int position) const;
    // Nothing for a null layer or the actor's own layer. Onto the HUD layer
    // the actor's body becomes always active and its former layer is kept.
    void moveActorToLayer(Actor& actor, ActorLayer* layer);
    void moveActorToHUD(Actor& actor);
    // Nothing unless the layer is the actor's. From the HUD layer the body's
    // always-active flag is the actor's alwaysSimulate again.
    void removeActorFromLayer(Actor& actor, ActorLayer* layer);
    // Takes the actor off whatever layer or container holds it.
    void removeActorFromLayer(Actor& actor);
    void bringForward(Actor& actor);
    void sendBackward(Actor& actor);
    void bringToFront(Actor& actor);
    void sendToBack(Actor& actor);

    // ---- creation
    std::shared_ptr<Actor> createActor(const ActorInstance& ai);
    // Null (traced) for a null type. Starts the behaviours and runs the creation listeners.
    Actor* createActorOfType(ActorType* type, double x, double y, int layerID);
    void createActorInNextScene(ActorType* type, double x, double y, int layerID);
    // The same with a layer order, resolved by the engine when the actor arrives.
    void createActorInNextSceneByOrder(ActorType* type, double x, double y, int layerOrder);
    // Creates the scene's placed actors (behaviours not started), then puts
    // each layer's placed actors in their order.
    void loadActors(const std::map<int, ActorInstance>& placed);
    void loadDeferredActors();

    // ---- look-ups
    Actor* getActor(int ID) const;
    const std::vector<Actor*>& getActorsOfType(const ActorType* type) const;
    const std::vector<Actor*>* getRecycledActorsOfType(const ActorType& type) const;
    std::size_t liveCount() const { return live_.size(); }
    // The live actors (a copy: callers may create or kill actors while walking it).
    std::vector<Actor*> liveActors() const { return live_; }
    // The actors waiting in the recycling pools.
    std::vector<Actor*> retiredActors() const;
    int nextID = 0;

    // ---- pools
    Actor* getRecycledActorOfType(ActorType* type, double x, double y, int position);
    Actor* getRecycledActorOfTypeOnLayer(ActorType* type, double x, double y, int layerID);
    void recycleActor(Actor* actor);
    void removeActor(Actor* actor);
    // Removes every retired actor for good.
    void optimizePool();

    // ---- the frame
    // The actor pass of one step; appends the actors that died during it to `died`.
    void updateActors(double elapsed, std::vector<ActorBase*>& died);
    // Pauses (true) or resumes (false) every live actor.
    void pauseActors(bool on);
    // Live actors of that sprite rebuild that animation's graphics.
    void reloadAnimations(int spriteID, int subID);
    // End of frame: removes dead and dying actors, rebuilds drawing matrices.
    void bookkeeping();
    // The drawing pass: every live actor with drawing listeners, on a layer,
    // has them run on its layer's overlay, translated to the actor and from
    // reset settings.
    void drawActors(G& g);

private:
    // The ID of an actor made fresh (see freshID in the source).
    int freshID();
    void runCreationListeners(Actor& actor);

    void enterLive(Actor& actor);
    void leaveLive(Actor& actor);

    std::unordered_map<int, Actor*> allActors;  // live actors by ID
    std::vector<Actor*> live_;                   // the same, walked by the actor pass
    std::unordered_map<const Actor*, std::shared_ptr<Actor>> owned_;
    std::unordered_map<int, std::vector<Actor*>> actorsOfType;
    std::unordered_map<int, std::vector<Actor*>> recycledActorsOfType;
    // The retired actors of each pool, in pool order: a spawn revives the
    // first without walking the pool's live actors.
    std::unordered_map<int, std::set<std::pair<std::uint64_t, Actor*>>> retired_;
    std::uint64_t poolOrder_ = 0;
    void retire(Actor& actor);
    void unretire(Actor& actor);
    std::vector<DeferredActor> actorsToCreateInNextScene;
    std::map<int, std::unique_ptr<Group>> groups_;
    std::unordered_map<std::string, Group*> reverseGroups;
    ActorLayers* layers_;
    ActorLayer* hudLayer_ = nullptr;
    std::vector<Actor*> snapshot_;
    std::vector<Actor*> drawSnapshot_;
    // Removed actors, kept until the end of the frame's bookkeeping.
    std::vector<std::shared_ptr<Actor>> graveyard_;
    int walkDepth_ = 0;  // > 0 while the actor pass or the bookkeeping runs
};

}  // namespace velmora
