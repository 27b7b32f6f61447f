#pragma once
// The loader of the four game-wide data files and the registry of what is
// read from them: resources by ID and by name key, behaviour definitions by
// ID. Files are indexed at start; a resource or a behaviour definition is
// built on its first look-up and then kept for the run. Graphics are loaded
// and unloaded atlas by atlas.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "io/mbs/MbsObjectPool.h"
#include "io/readers/AbstractReader.h"
#include "utils/LazyIntMap.h"
#include "utils/LazyStringMap.h"

namespace velmora {

class ActorType;
class AssetSource;
class Behavior;
class MbsReader;
class MbsSnippetDef;
class MbsType;
class Resource;

class Data {
public:
    static constexpr const char* GAME_FILE = "assets/data/game.mbs";
    static constexpr const char* SCENES_FILE = "assets/data/scenes.mbs";
    static constexpr const char* RESOURCES_FILE = "assets/data/resources.mbs";
    static constexpr const char* BEHAVIORS_FILE = "assets/data/behaviors.mbs";

    // The instance, built on the first call from the platform's assets. A
    // load that fails (a missing or corrupt file) raises and publishes
    // nothing: the next call tries again.
    static Data& get();
    // Builds the data from these assets (which outlive it) and publishes it
    // in place of any published data; raises as get does, publishing nothing.
    static Data& load(AssetSource& assets);
    // The published instance, or null.
    static Data* current();
    // Where the published data (or the data being loaded) reads its files:
    // its resources read their images, texts and sounds there too. The
    // platform's assets while there is no data.
    static AssetSource& assets();
    // The resource with that ID in the published data (built on its first
    // look-up), or null: no such resource, or no data yet.
    static Resource* resource(int ID);
    // Publishes game data made in code, without data files: these resources
    // by ID and name key, and nothing else (no game record, scene list or
    // behaviour definitions).
    // Their assets come from the platform, or from the source given.
    static Data& createInMemory(const std::vector<std::shared_ptr<Resource>>& resources);
    static Data& createInMemory(const std::vector<std::shared_ptr<Resource>>& resources, AssetSource& assets);
    static void resetStatics();

    ~Data();
    Data(const Data&) = delete;
    Data& operator=(const Data&) = delete;

    std::vector<std::unique_ptr<AbstractReader>> readers;
    std::unique_ptr<MbsReader> gameMbs;          // dropped by the game model once read
    std::unique_ptr<MbsReader> resourceListMbs;  // kept for the run
    std::unique_ptr<MbsReader> sceneListMbs;     // dropped once the scene list is built
    std::unique_ptr<MbsReader> behaviorListMbs;  // kept for the run

    LazyIntMap<std::shared_ptr<Resource>> resources;
    LazyStringMap<std::shared_ptr<Resource>> resourceMap;  // "Sprite_" + name for sprites
    LazyIntMap<std::shared_ptr<Behavior>> behaviors;

    std::map<int, int> resourceLookup;              // ID -> address of the resource's dynamic value
    std::map<std::string, int> resourceNameLookup;  // name key -> ID
    std::map<int, int> behaviorLookup;              // ID -> address of the MbsSnippetDef record
    std::unique_ptr<MbsSnippetDef> behaviorReader;
    MbsObjectPool resourceReaderPool;
    bool actorTypesLoaded = false;

    // Every actor type; those already built keep their identity.
    std::vector<std::shared_ptr<ActorType>> getAllActorTypes();
    // Builds every resource of the record type not yet built.
    void loadAllResourcesOfType(const MbsType* type);
    void loadAtlas(int atlasID);
    void unloadAtlas(int atlasID);
    void reloadScaledResources();
    std::shared_ptr<Resource> readResource(const std::string& typeName, MbsObject& record) const;
    std::shared_ptr<Resource> loadResourceFromMbs(int ID);
    std::shared_ptr<Resource> loadResourceFromMbsByName(const std::string& name);
    std::shared_ptr<Behavior> loadBehaviorFromMbs(int ID);

    // The name key of a resource.
    static std::string nameKey(const Resource& resource);

private:
    explicit Data(AssetSource& assets);
    static Data& build(AssetSource& assets);
    AssetSource* assets_;  // not owned
    void loadAll();
    void loadReaders();
    void scanResourceMbs();
    void scanBehaviorMbs();
};

}  // namespace velmora
