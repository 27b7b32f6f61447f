/*
 * Opens the game's data files, indexes resource and behaviour records by ID, and builds the
 * objects on demand through lazy maps whose factories call back into the same instance. A build
 * fills a private instance that `loading` points at, and it moves to `published` once loadAll has
 * succeeded. A resource look-up goes from ID to file address, to a pooled record view, to the
 * first reader that accepts the type name. The result is then filed under both its ID and its name
 * key.
 */
#include "io/Data.h"

#include "io/BehaviorReader.h"
#include "io/mbs/MbsRecords.h"
#include "io/mbs/Typedefs.h"
#include "io/readers/ActorTypeReader.h"
#include "io/readers/BackgroundReader.h"
#include "io/readers/FontReader.h"
#include "io/readers/SoundReader.h"
#include "io/readers/SpriteReader.h"
#include "io/readers/TilesetReader.h"
#include "models/GameModel.h"
#include "models/resource/ActorType.h"
#include "models/resource/AssetSource.h"
#include "models/resource/Sprite.h"
#include "models/sound/Sound.h"
#include "platform/Trace.h"
#include "utils/TextError.h"

namespace velmora {

namespace {

std::unique_ptr<Data> published;
Data* loading = nullptr;  // the instance being filled, for look-ups made while it loads

}  // namespace

// During a first load nothing is published yet, so a look-up made by the loading code gets the
// partly filled instance instead of starting a second build. During a reload the old published
// instance still answers here until the new one is complete.
Data& Data::get() {
    if (published) return *published;
    if (loading) return *loading;
    return build(AssetSource::platform());
}

Data& Data::load(AssetSource& assets) { return build(assets); }

// The previous `loading` pointer is saved and put back on success and on failure, so a nested
// build leaves the outer one in place. If loadAll throws, the new instance is destroyed and the
// published one stays untouched. On success the assignment to `published` destroys the old
// instance, so references obtained from it earlier must not be used afterwards.
Data& Data::build(AssetSource& assets) {
    std::unique_ptr<Data> data(new Data(assets));
    Data* outer = loading;
    loading = data.get();
    try {
        data->loadAll();
    } catch (...) {
        loading = outer;
        throw;
    }
    loading = outer;
    published = std::move(data);
    return *published;
}

Data* Data::current() { return published.get(); }

// Unlike get, this prefers the instance being loaded, so that during a reload files come from the
// new source and not from that of the data still published.
AssetSource& Data::assets() {
    if (loading) return *loading->assets_;
    return published ? *published->assets_ : AssetSource::platform();
}

// Looks at published data alone: while a first load is running the answer is null, even for an ID
// already indexed.
Resource* Data::resource(int ID) { return published ? published->resources.get(ID).get() : nullptr; }

Data& Data::createInMemory(const std::vector<std::shared_ptr<Resource>>& made) {
    return createInMemory(made, AssetSource::platform());
}

// The lazy maps get factories that return null, since there is no file to build from: an ID or
// name not in the list yields no resource. Null entries in the list are skipped. When two
// resources share a name key, the name index keeps the ID of the later one.
Data& Data::createInMemory(const std::vector<std::shared_ptr<Resource>>& made, AssetSource& assets) {
    std::unique_ptr<Data> data(new Data(assets));
    data->behaviors = LazyIntMap<std::shared_ptr<Behavior>>({}, [](const int&) { return std::shared_ptr<Behavior>(); });
    data->resources = LazyIntMap<std::shared_ptr<Resource>>({}, [](const int&) { return std::shared_ptr<Resource>(); });
    data->resourceMap = LazyStringMap<std::shared_ptr<Resource>>(
        {}, [](const std::string&) { return std::shared_ptr<Resource>(); });
    for (const auto& resource : made) {
        if (!resource) continue;
        data->resources.set(resource->ID, resource);
        data->resourceMap.set(nameKey(*resource), resource);
        data->resourceNameLookup[nameKey(*resource)] = resource->ID;
    }
    published = std::move(data);
    return *published;
}

// Clears the published instance but not `loading`, which belongs to the build in progress.
void Data::resetStatics() {
    published.reset();
}

Data::Data(AssetSource& assets) : assets_(&assets) {}

Data::~Data() = default;

// The order matters: the bytes are fetched first, then the readers are opened, and the scans come
// last because they walk the opened resource and behaviour lists. With the scene and behaviour
// files absent, the error lists "assets/data/scenes.mbs, assets/data/behaviors.mbs".
void Data::loadAll() {
    // Every missing file is named at once, before anything is read.
    const char* paths[4] = {GAME_FILE, SCENES_FILE, RESOURCES_FILE, BEHAVIORS_FILE};
    AssetSource::Bytes bytes[4];
    std::string missing;
    for (int i = 0; i < 4; ++i) {
        bytes[i] = assets_->bytes(paths[i]);
        if (!bytes[i]) missing += missing.empty() ? paths[i] : std::string(", ") + paths[i];
    }
    if (!missing.empty()) throw TextError("Data - Could not load game. Missing data file(s): " + missing + ".");
    auto open = [&](int i, bool initStringList) {
        auto reader = std::make_unique<MbsReader>(&Typedefs::get(), false, initStringList);
        reader->readData(std::span<const std::uint8_t>(*bytes[i]), paths[i]);
        return reader;
    };
    gameMbs = open(0, true);
    sceneListMbs = open(1, true);
    resourceListMbs = open(2, false);
    behaviorListMbs = open(3, false);

    // The factories capture this. That stays valid because a Data can't be copied and publishing
    // moves only the unique_ptr, not the object.
    behaviors = LazyIntMap<std::shared_ptr<Behavior>>({}, [this](const int& ID) { return loadBehaviorFromMbs(ID); });
    resources = LazyIntMap<std::shared_ptr<Resource>>({}, [this](const int& ID) { return loadResourceFromMbs(ID); });
    resourceMap = LazyStringMap<std::shared_ptr<Resource>>(
        {}, [this](const std::string& name) { return loadResourceFromMbsByName(name); });
    loadReaders();
    scanBehaviorMbs();
    scanResourceMbs();
}

// readResource asks these in order and takes the first that accepts a type name, so the order
// decides if two accept the same one.
void Data::loadReaders() {
    readers.clear();
    readers.push_back(std::make_unique<BackgroundReader>());
    readers.push_back(std::make_unique<SoundReader>());
    readers.push_back(std::make_unique<TilesetReader>());
    readers.push_back(std::make_unique<ActorTypeReader>());
    readers.push_back(std::make_unique<SpriteReader>());
    readers.push_back(std::make_unique<FontReader>());
}

// Indexes the resource list without building resources. An element that is no MbsResource raises
// an MbsError through as, which ends the load. On a repeated ID or name key the last element wins.
// The pool is emptied as well, since its views are tied to the reader they were created for.
void Data::scanResourceMbs() {
    resourceLookup.clear();
    resourceNameLookup.clear();
    resourceReaderPool.clear();
    MbsDynamicList list = resourceListMbs->getRoot().asDynamicList();
    for (int i = 0, n = list.length(); i < n; ++i) {
        // Taken before readObject, which advances the list to the next element.
        const int at = list.getElementAddress();
        MbsDynamic element = list.readObject();
        MbsResource view = element.as<MbsResource>();
        const int id = view.getId();
        resourceLookup[id] = at;
        // Must give the same key as nameKey does for the built object. A sprite and an actor type
        // both named "Hero" are kept apart as "Sprite_Hero" and "Hero".
        const bool sprite = element.type() == MbsSprite::mbsType();
        resourceNameLookup[sprite ? "Sprite_" + view.getName() : view.getName()] = id;
    }
}

// Records each definition's address before getNextObject steps past it. The view created at the
// end is a single one that loadBehaviorFromMbs points at a different record for each load.
void Data::scanBehaviorMbs() {
    behaviorLookup.clear();
    MbsList<MbsSnippetDef> list = behaviorListMbs->getRoot().asList<MbsSnippetDef>();
    for (int i = 0, n = list.length(); i < n; ++i) {
        const int at = list.getElementAddress();
        MbsSnippetDef& def = list.getNextObject();
        behaviorLookup[def.getId()] = at;
    }
    behaviorReader = std::make_unique<MbsSnippetDef>(behaviorListMbs.get());
}

std::string Data::nameKey(const Resource& resource) {
    return dynamic_cast<const Sprite*>(&resource) ? "Sprite_" + resource.name : resource.name;
}

// Returns null when no reader accepts the type name; loadResourceFromMbs then files nothing.
std::shared_ptr<Resource> Data::readResource(const std::string& typeName, MbsObject& record) const {
    for (const auto& reader : readers)
        if (reader->accepts(typeName)) return reader->read(record);
    return nullptr;
}

std::shared_ptr<Resource> Data::loadResourceFromMbs(int ID) {
    auto it = resourceLookup.find(ID);
    if (it == resourceLookup.end()) {
        platform::trace("Error: resource with id " + std::to_string(ID) + " doesn't exist.");
        return nullptr;
    }
    // The pooled view is shared by records of the same type and is moved by the next such load, so
    // a built resource must not hold on to it.
    MbsDynamic value = MbsDynamicHelper::readDynamicUsingPool(resourceListMbs.get(), it->second, resourceReaderPool);
    MbsObject* view = value.view();
    if (!view || !value.type()) return nullptr;
    std::shared_ptr<Resource> resource = readResource(value.type()->getName(), *view);
    if (resource) {
        // Written straight into both underlying maps, so that a resource first reached by ID is
        // the same object when later asked for by name, and the reverse.
        resources.map.insert_or_assign(resource->ID, resource);
        resourceMap.map.insert_or_assign(nameKey(*resource), resource);
    }
    return resource;
}

// Resolves the name to an ID and loads by that, which files the resource under both keys. For a
// sprite the name must include the "Sprite_" prefix.
std::shared_ptr<Resource> Data::loadResourceFromMbsByName(const std::string& name) {
    auto it = resourceNameLookup.find(name);
    if (it == resourceNameLookup.end()) {
        platform::trace("Resource with name " + name + " doesn't exist.");
        return nullptr;
    }
    return loadResourceFromMbs(it->second);
}

// An unknown ID gives null without a trace message, unlike resources. The result is not stored
// here; keeping it is left to the `behaviors` map that calls this.
std::shared_ptr<Behavior> Data::loadBehaviorFromMbs(int ID) {
    auto it = behaviorLookup.find(ID);
    if (it == behaviorLookup.end()) return nullptr;
    behaviorReader->setAddress(it->second);
    return BehaviorReader::readBehavior(*behaviorReader);
}

// Types are compared by identity, so records of a type derived from the given one are passed over.
// Searching the underlying map avoids triggering the lazy factory, and an entry holding null
// counts as not built.
void Data::loadAllResourcesOfType(const MbsType* type) {
    MbsDynamicList list = resourceListMbs->getRoot().asDynamicList();
    for (int i = 0, n = list.length(); i < n; ++i) {
        MbsDynamic element = list.readObject();
        if (element.type() != type) continue;
        const int id = element.as<MbsResource>().getId();
        // One object per resource for the whole run: what is built stays.
        auto built = resources.map.find(id);
        if (built != resources.map.end() && built->second) continue;
        loadResourceFromMbs(id);
    }
}

// The flag is set after the scan, so a scan that throws is repeated on the next call. The result
// is collected afresh from the map each time.
std::vector<std::shared_ptr<ActorType>> Data::getAllActorTypes() {
    if (!actorTypesLoaded) {
        loadAllResourcesOfType(MbsActorType::mbsType());
        actorTypesLoaded = true;
    }
    std::vector<std::shared_ptr<ActorType>> out;
    for (const auto& [id, resource] : resources.map)
        if (auto type = std::dynamic_pointer_cast<ActorType>(resource)) out.push_back(std::move(type));
    return out;
}

// An unknown or already active atlas is left alone. The flag is raised before the members load, so
// a nested call for the same atlas returns at once, and the member list is copied so the loop
// stays valid if the atlas table changes meanwhile.
void Data::loadAtlas(int atlasID) {
    platform::trace("Load Atlas: " + std::to_string(atlasID));
    auto& atlases = GameModel::get().atlases;
    auto it = atlases.find(atlasID);
    if (it == atlases.end() || it->second.active) return;
    it->second.active = true;
    const std::vector<int> members = it->second.members;
    for (int id : members)
        if (auto r = resources.get(id)) r->loadGraphics();
}

// Mirrors loadAtlas: acts only on an active atlas, lowers the flag first and walks a copy of the
// members.
void Data::unloadAtlas(int atlasID) {
    platform::trace("Unload Atlas: " + std::to_string(atlasID));
    auto& atlases = GameModel::get().atlases;
    auto it = atlases.find(atlasID);
    if (it == atlases.end() || !it->second.active) return;
    it->second.active = false;
    const std::vector<int> members = it->second.members;
    for (int id : members)
        if (auto r = resources.get(id)) r->unloadGraphics();
}

// The pointers are copied out first, so the resource map may change while graphics reload. Sounds,
// actor types and resources whose atlas is inactive are skipped.
void Data::reloadScaledResources() {
    std::vector<std::shared_ptr<Resource>> all;
    for (const auto& [id, r] : resources.map) all.push_back(r);
    for (const auto& r : all) {
        if (!r || dynamic_cast<Sound*>(r.get()) || dynamic_cast<ActorType*>(r.get())) continue;
        if (!r->isAtlasActive()) continue;
        r->reloadGraphics(-1);
    }
}

}  // namespace velmora
