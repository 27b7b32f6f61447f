/*
 * Checks how Data finds, builds, shares and drops the resources of a small game served from
 * memory. The fixture tests fill their asset source with addAll(), publish a loader with
 * Data::load(assets) and look things up through it. Resources are built on demand, so the tests
 * watch both the identity of the objects returned and the number of requests the source has
 * counted for a path. Where atlases matter, GameModel is fetched after the load, because it holds
 * their active flags. Loader and model are static state: the fixture resets them around each test,
 * and the one test without the fixture does so itself.
 */
#include "io/Data.h"

#include "behavior/Behavior.h"

#include "GameDataFixture.h"
#include "io/mbs/MbsRecords.h"
#include "models/GameModel.h"
#include "models/resource/ActorType.h"
#include "models/resource/Animation.h"
#include "models/resource/AssetSource.h"
#include "models/resource/Font.h"
#include "models/resource/Sprite.h"
#include "models/sound/Sound.h"
#include "support/DataInMemory.h"
#include "support/TraceCapture.h"
#include "utils/TextError.h"

using namespace velmora;
using datatest::DataFixture;

TEST_F(DataFixture, AResourceIsOneObjectByIdAndByName) {
    addAll();
    Data& data = Data::load(assets);
    EXPECT_EQ(&Data::get(), &data);
    EXPECT_TRUE(data.resources.map.empty()) << "start-up builds no resource";

    auto byID = data.resources.get(11);
    ASSERT_TRUE(byID);
    // Actor type 10 and sprite 11 are both called "Hero" in the resources file. The sprite answers
    // to its name with the prefix "Sprite_", which leaves the plain name to the actor type.
    EXPECT_EQ(data.resourceMap.get("Sprite_Hero"), byID);
    EXPECT_TRUE(std::dynamic_pointer_cast<Sprite>(byID));
    // The plain name is the actor type's; the font first found by name is the one by ID.
    auto hero = data.resourceMap.get("Hero");
    EXPECT_TRUE(std::dynamic_pointer_cast<ActorType>(hero));
    EXPECT_EQ(data.resources.get(10), hero);
    auto font = data.resourceMap.get("Title");
    EXPECT_EQ(data.resources.get(12), font);
    EXPECT_EQ(font->sID, "12,Title");

    test::TraceCapture trace;
    // Asked twice because a failed look-up is not remembered: each call reports the unknown ID
    // again, hence the count of 2.
    EXPECT_FALSE(data.resources.get(99));
    EXPECT_FALSE(data.resources.get(99));
    EXPECT_EQ(trace.count("Error: resource with id 99 doesn't exist."), 2);
    EXPECT_FALSE(data.resourceMap.get("Nobody"));
    EXPECT_TRUE(trace.contains("Resource with name Nobody doesn't exist."));
    EXPECT_FALSE(data.resources.get(16)) << "a custom block has no reader";

    // Drops the published loader, so the reference data is not used from here on.
    Data::resetStatics();
    EXPECT_NE(&Data::load(assets), nullptr);
    EXPECT_TRUE(Data::get().resources.map.empty()) << "a new loader has read every file again";
}

TEST_F(DataFixture, MissingDataFilesAreAllNamedAndNothingIsPublished) {
    const std::vector<std::vector<std::string>> cases = {
        {"assets/data/game.mbs"},
        {"assets/data/scenes.mbs"},
        {"assets/data/resources.mbs", "assets/data/behaviors.mbs"},
        {"assets/data/game.mbs", "assets/data/scenes.mbs", "assets/data/resources.mbs", "assets/data/behaviors.mbs"},
    };
    for (const auto& missing : cases) {
        // Puts back what the previous round removed, so each case lacks exactly the files it
        // lists.
        addAll();
        for (const auto& path : missing) assets.remove(path);
        try {
            Data::load(assets);
            ADD_FAILURE() << "no error for " << missing.front();
        } catch (const TextError& e) {
            std::string message = e.what();
            EXPECT_NE(message.find("Data - Could not load game."), std::string::npos) << message;
            // With two or four files absent, one message has to name them all: the loader must
            // collect every absent path before it throws, not stop at the first.
            for (const auto& path : missing) EXPECT_NE(message.find(path), std::string::npos) << message;
        }
        // current() only reports what is published and gives null here, whereas get() would try to
        // load a game itself and throw.
        EXPECT_EQ(Data::current(), nullptr);
    }
    addAll();
    EXPECT_NO_THROW(Data::load(assets)) << "a later load succeeds once the files are there";
}

TEST_F(DataFixture, ACorruptFileIsNamedAndNothingIsPublished) {
    addAll();
    auto bytes = datatest::resourcesFile();
    // Keeps the first 30 bytes, so the file is present but ends in the middle of its data.
    bytes.resize(30);
    assets.addBytes("assets/data/resources.mbs", bytes);
    try {
        Data::load(assets);
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("assets/data/resources.mbs"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Data::current(), nullptr);
}

TEST_F(DataFixture, AllActorTypesKeepTheirIdentity) {
    addAll();
    Data& data = Data::load(assets);
    // Built before the full list is asked for, so that getAllActorTypes() has one type to reuse
    // and one, ID 17, still to build.
    auto hero = data.resources.get(10);
    auto all = data.getAllActorTypes();
    ASSERT_EQ(all.size(), 2u) << "every actor type, also one never used";
    EXPECT_EQ(all[0], hero) << "an actor type built before stays the same object";
    EXPECT_EQ(all[1]->name, "Villain");
    EXPECT_EQ(data.resources.get(10), hero);
    EXPECT_EQ(data.getAllActorTypes(), all);
}

TEST_F(DataFixture, AtlasesLoadAndUnloadTheirMembersOnce) {
    addAll();
    Data& data = Data::load(assets);
    // The model reads the active flags of the atlases from the game file. It is fetched before the
    // first sprite is looked up, because a sprite checks its atlas as it is built.
    GameModel::get();
    const std::string villainImage = "assets/graphics/1x/sprite-19-0.png";
    const std::string heroImage = "assets/graphics/1x/sprite-11-0.png";

    // Atlas 1 is active from the start: its sprite loads as it is built.
    auto heroSprite = std::dynamic_pointer_cast<Sprite>(data.resources.get(11));
    ASSERT_TRUE(heroSprite);
    EXPECT_TRUE(heroSprite->getAnimation(0)->graphicsLoaded);
    // The request counts are the measure in this test: an image that is loaded again without need
    // shows up as a higher number.
    EXPECT_EQ(assets.requests[heroImage], 1);

    test::TraceCapture trace;
    data.unloadAtlas(2);  // never loaded: nothing
    EXPECT_EQ(assets.requests[villainImage], 0);
    EXPECT_TRUE(trace.contains("Unload Atlas: 2"));

    data.loadAtlas(2);
    // Atlas 2 is active after the first call, so this one must not request the image again.
    data.loadAtlas(2);
    EXPECT_EQ(assets.requests[villainImage], 1) << "the second load of an active atlas does nothing";
    EXPECT_TRUE(GameModel::get().atlases.at(2).active);
    auto villain = std::dynamic_pointer_cast<Sprite>(data.resources.get(19));
    EXPECT_TRUE(villain->getAnimation(0)->graphicsLoaded);

    data.unloadAtlas(2);
    EXPECT_FALSE(villain->getAnimation(0)->graphicsLoaded);
    EXPECT_FALSE(GameModel::get().atlases.at(2).active);
    EXPECT_TRUE(trace.contains("Load Atlas: 2"));

    // An actor type's graphics are its sprite's, found through the registry.
    auto hero = std::dynamic_pointer_cast<ActorType>(data.resources.get(10));
    // Unloaded first, so that loaded graphics afterwards can only come from the actor type's call,
    // which reaches sprite 11 by its ID. This makes the second request for the hero image.
    heroSprite->unloadGraphics();
    hero->loadGraphics();
    EXPECT_TRUE(heroSprite->getAnimation(0)->graphicsLoaded);

    // Reloading after a scale change touches active atlases only, and neither sounds nor actor types.
    data.resources.get(15);
    data.reloadScaledResources();
    // One request when the sprite was built, one through the actor type and one from this reload
    // give 3. The villain stays at 1, because its atlas was unloaded above.
    EXPECT_EQ(assets.requests[heroImage], 3);
    EXPECT_EQ(assets.requests[villainImage], 1);
}

TEST_F(DataFixture, BehaviourDefinitionsAreBuiltOnFirstLookUpAndKept) {
    addAll();
    Data& data = Data::load(assets);
    EXPECT_TRUE(data.behaviors.map.empty()) << "start-up builds no behaviour definition";
    // Definition 6 is asked for before 5, although 5 comes first in the file: a look-up does not
    // depend on the order of the records.
    auto shaker = data.behaviors.get(6);
    ASSERT_TRUE(shaker);
    EXPECT_EQ(shaker->name, "Shaker");
    EXPECT_EQ(data.behaviors.get(6), shaker);
    ASSERT_TRUE(data.behaviors.get(5));
    EXPECT_EQ(data.behaviors.get(5)->name, "Mover");
    EXPECT_FALSE(data.behaviors.get(42)) << "an unknown ID gives null";
}

TEST_F(DataFixture, ResourcesReadTheFilesOfTheSourceTheDataWasLoadedFrom) {
    EXPECT_EQ(&Data::assets(), &AssetSource::platform()) << "no data: the platform's assets";
    addAll();
    // Data built on its own reads the platform's assets, which hold no game here.
    try {
        Data::get();
        ADD_FAILURE() << "the game files were found";
    } catch (const TextError& e) {
        EXPECT_NE(std::string(e.what()).find("assets/data/game.mbs"), std::string::npos) << e.what();
    }
    // The fixture's source was filled, but never passed to Data, so get() must not have touched
    // it.
    EXPECT_TRUE(assets.requests.empty()) << "a source nobody was given is never read";

    Data& data = Data::load(assets);
    EXPECT_EQ(&Data::assets(), &assets);
    GameModel::get();
    const std::string heroImage = "assets/graphics/1x/sprite-11-0.png";
    auto hero = std::dynamic_pointer_cast<Sprite>(data.resources.get(11));
    ASSERT_TRUE(hero);
    EXPECT_EQ(assets.requests[heroImage], 1);

    // An image missing from the source is named; the animation shows the placeholder.
    assets.remove(heroImage);
    // The loaded frames have to go first, so that the next call really asks the source for the
    // image.
    hero->unloadGraphics();
    test::TraceCapture trace;
    hero->loadGraphics();
    // A request counts even when the source has nothing under that path.
    EXPECT_EQ(assets.requests[heroImage], 2);
    EXPECT_TRUE(trace.contains("image " + heroImage + " is missing")) << (trace.lines.empty() ? "" : trace.lines[0]);
    EXPECT_EQ(hero->getAnimation(0)->frames.at(0), Animation::UNLOADED());

    // A load from a source without the game fails and leaves the published data as it was.
    {
        // This source holds no files at all, so the load throws before it can replace what is
        // published.
        test::MemoryAssets empty;
        EXPECT_THROW(Data::load(empty), TextError);
    }
    EXPECT_EQ(Data::current(), &data);
    EXPECT_EQ(&Data::assets(), &assets);

    // Data never outlives the files it reads: it goes with its source.
    GameModel::resetStatics();
    {
        test::MemoryAssets brief;
        brief.addBytes("assets/data/game.mbs", datatest::gameFile());
        brief.addBytes("assets/data/scenes.mbs", datatest::scenesFile());
        brief.addBytes("assets/data/resources.mbs", datatest::resourcesFile());
        brief.addBytes("assets/data/behaviors.mbs", datatest::behaviorsFile());
        // This load succeeds and replaces the data published from assets, so the reference data is
        // not used after it.
        Data::load(brief);
        EXPECT_EQ(&Data::assets(), &brief);
    }
    EXPECT_EQ(Data::current(), nullptr);
    EXPECT_EQ(&Data::assets(), &AssetSource::platform());
}

namespace {

// Resources of each kind that count their reloads (atlas 1, active).
struct CountingSound : Sound {
    using Sound::Sound;
    // The override only counts and does not call the base method, so a reload here needs no image
    // or sound file.
    int reloads = 0;
    void reloadGraphics(int) override { ++reloads; }
};
struct CountingActorType : ActorType {
    using ActorType::ActorType;
    int reloads = 0;
    void reloadGraphics(int) override { ++reloads; }
};
struct CountingResource : Resource {
    using Resource::Resource;
    int reloads = 0;
    void reloadGraphics(int) override { ++reloads; }
};

}  // namespace

TEST(DataReloadTest, ScaledReloadSkipsSoundsAndActorTypesAndInactiveAtlases) {
    // A streamed sound decodes nothing when built.
    auto sound = std::make_shared<CountingSound>(1, "Click", true, false, 0.0, 1.0, 0, 1);
    auto type = std::make_shared<CountingActorType>(2, 1, "Hero", 3, -1, ActorType::BehaviorValues{},
                                                    BodyDef{}, 0, false, true, false);
    auto image = std::make_shared<CountingResource>(3, "Sky", 1);
    auto hidden = std::make_shared<CountingResource>(4, "Cave", 2);
    // Hands over finished objects, so no data file is read and each counter can be checked through
    // the pointer kept above.
    Data& data = Data::createInMemory({sound, type, image, hidden});
    // Gives each atlas ID its active flag. The sound and the actor type are passed over because of
    // their kind, the hidden resource because atlas 2 is inactive.
    velmora::testing::gameWithAtlases({{1, true}, {2, false}});
    data.reloadScaledResources();
    EXPECT_EQ(sound->reloads, 0) << "re-decoding every sound on a resize would stall a frame";
    EXPECT_EQ(type->reloads, 0) << "an actor type's graphics are its sprite's, reloaded as a resource of its own";
    EXPECT_EQ(image->reloads, 1);
    EXPECT_EQ(hidden->reloads, 0) << "its atlas is not loaded";
    // A plain TEST has no fixture to clean up after it. The checks above are all EXPECT, which go
    // on after a failure, so these resets still run then.
    Data::resetStatics();
    GameModel::resetStatics();
}
