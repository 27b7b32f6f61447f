// The engine's own data loader, game model and resource readers read the data
// that the build made from content/, with its images and fonts.
#include "content/ContentLoader.h"
#include "content/PngFile.h"
#include "engine/Engine.h"
#include "graphics/fonts/BitmapFont.h"
#include "io/Data.h"
#include "models/GameModel.h"
#include "models/background/ImageBackground.h"
#include "models/resource/ActorType.h"
#include "models/resource/Animation.h"
#include "models/resource/Font.h"
#include "models/resource/Resource.h"
#include "models/resource/Sprite.h"
#include "models/scene/Tileset.h"
#include "models/sound/Sound.h"
#include "platform/display/BitmapData.h"
#include "support/MemoryAssets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace velmora;

namespace {

// Asset names are formed relative to this folder, one level above "assets", so a file at
// assets/graphics/1x/a.png is registered as "assets/graphics/1x/a.png", prefix included.
const fs::path kBuild = CONTENT_BUILD_DIR;

// Puts the engine's process-wide state back to its start. It runs before and after each test, so
// that data loaded by one test cannot satisfy the checks of the next, and no other test in the
// same program inherits it.
void resetAll() {
    Data::resetStatics();
    GameModel::resetStatics();
    Animation::resetStatics();
    Font::resetStatics();
    Engine::NO_PHYSICS = false;
}

// Sets the two sides of the comparison next to each other: "model" is parsed from the content
// sources, "assets" holds the files the build made from them. Googletest constructs a new fixture
// for each test, so both are read again every time and a test may change them freely.
struct BuiltDataFixture : ::testing::Test {
    test::MemoryAssets assets;
    tools::ContentModel model = tools::ContentLoader::load(CONTENT_SOURCE_DIR);

    void SetUp() override {
        resetAll();
        // Only the extensions named below are registered; other files are passed over without an
        // error.
        for (const auto& e : fs::recursive_directory_iterator(kBuild / "assets")) {
            if (!e.is_regular_file()) continue;
            std::string rel = e.path().lexically_relative(kBuild).generic_string();
            std::string ext = e.path().extension().string();
            if (ext == ".png") {
                auto image = platform::display::BitmapData::loadPNG(e.path().string());
                // A fatal failure here leaves SetUp, and googletest then skips the test body but
                // still runs TearDown.
                ASSERT_TRUE(image) << rel;
                assets.addImage(rel, *image);
            } else if (ext == ".mbs" || ext == ".scn") {
                std::ifstream in(e.path(), std::ios::binary);
                assets.addBytes(rel, std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
            } else if (ext == ".fnt") {
                std::ifstream in(e.path(), std::ios::binary);
                assets.addText(rel, std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
            }
        }
    }
    void TearDown() override { resetAll(); }
};

} // namespace

TEST_F(BuiltDataFixture, GameModelHoldsTheGroupsAtlasesAndScenes) {
    Data::load(assets);
    GameModel& game = GameModel::get();
    game.loadScenes();
    // EXPECT rather than ASSERT, so one run reports every missing scene ID.
    for (int id : {3, 4, 5, 6, 7, 78, 124}) EXPECT_TRUE(game.sceneNames.count(id)) << id;
    EXPECT_EQ(game.sceneNames[4], "Loader");
    // Stops the test when atlas 0 is absent, because the next two checks read it.
    ASSERT_TRUE(game.atlases.count(0));
    EXPECT_TRUE(game.atlases.at(0).allScenes);
    EXPECT_TRUE(game.atlases.at(0).active);
    bool cards = false;
    // The ID and the name must belong to the same group; its position in the list does not matter.
    for (const GroupDef& g : game.groups) cards = cards || (g.ID == 5 && g.name == "Cards");
    EXPECT_TRUE(cards);
}

TEST_F(BuiltDataFixture, EveryResourceBuildsAsItsKindWithItsGraphics) {
    Data& data = Data::load(assets);
    GameModel::get();
    for (const tools::SpriteDef& s : model.sprites) {
        // The cast gives null for a null pointer as well as for a resource of another kind, so the
        // one assertion below covers both cases.
        auto sprite = std::dynamic_pointer_cast<Sprite>(data.resources.get(s.id));
        ASSERT_TRUE(sprite) << s.id;
        // Shared pointers compare by address: the lookup by ID and the lookup by prefixed name
        // must lead to the same object, not to two equal ones.
        EXPECT_EQ(data.resourceMap.get("Sprite_" + s.name), sprite);
        ASSERT_EQ(sprite->animations.size(), s.animations.size()) << s.id;
        for (const tools::AnimationDef& a : s.animations) {
            const Animation& anim = *sprite->animations.at(a.id);
            EXPECT_TRUE(anim.graphicsLoaded) << s.id << "-" << a.id;
            EXPECT_EQ(int(anim.frames.size()), a.frames);
            // The expected size comes from the PNG file itself, not from the engine's loaded copy.
            // Animation 0 of sprite 12 is looked for in sprite-12-0.png.
            auto [w, h] = tools::PngFile::size(
                (kBuild / ("assets/graphics/1x/sprite-" + std::to_string(s.id) + "-" + std::to_string(a.id) + ".png")).string());
            // Multiplying back catches a sheet that does not divide evenly: 4 frames across a
            // 130-pixel sheet would give a whole frame width of 32, and 32 * 4 = 128 is not 130.
            EXPECT_EQ(anim.frameWidth * a.across, w);
            EXPECT_EQ(anim.frameHeight * a.down, h);
        }
    }
    for (const tools::ActorTypeDef& t : model.actorTypes) {
        auto type = std::dynamic_pointer_cast<ActorType>(data.resources.get(t.id));
        ASSERT_TRUE(type) << t.id;
        EXPECT_EQ(type->spriteID, t.sprite);
        EXPECT_EQ(type->groupID, t.groupID);
    }
    for (const tools::FontDef& f : model.fonts) {
        auto font = std::dynamic_pointer_cast<Font>(data.resources.get(f.id));
        ASSERT_TRUE(font) << f.id;
        EXPECT_TRUE(font->graphicsLoaded) << f.id;
        ASSERT_TRUE(font->font);
        // All fonts are expected to hold the one character set of the model, so the count is the
        // same for each.
        EXPECT_EQ(font->font->numLetters(), int(model.charset.size()));
    }
    for (const tools::SoundDef& s : model.sounds) EXPECT_TRUE(std::dynamic_pointer_cast<Sound>(data.resources.get(s.id))) << s.id;
    for (const tools::BackgroundDef& b : model.backgrounds)
        EXPECT_TRUE(std::dynamic_pointer_cast<ImageBackground>(data.resources.get(b.id))) << b.id;
    for (const tools::TilesetDef& t : model.tilesets) {
        auto tileset = std::dynamic_pointer_cast<Tileset>(data.resources.get(t.id));
        ASSERT_TRUE(tileset) << t.id;
        // Special tiles are included in this count, though the pixel comparison below leaves them
        // out.
        EXPECT_EQ(int(tileset->tiles.size()), t.across * t.down);
        // A tile drawn from the tileset image shows its own place there.
        ASSERT_TRUE(tileset->pixels && tileset->flTileset) << t.id;
        const auto& sheet = *tileset->flTileset->bitmapData();
        for (int id = 0; id < t.across * t.down; ++id) {
            if (t.specialTile(id)) continue;
            SCOPED_TRACE("tileset " + std::to_string(t.id) + " tile " + std::to_string(id));
            ASSERT_TRUE(tileset->sheetMap.count(id));
            const platform::display::Rectangle* rect = tileset->flTileset->getRect(tileset->sheetMap.at(id));
            ASSERT_NE(rect, nullptr);
            // IDs run row by row. With 10 tiles across and 32 x 32 tiles, tile 23 is in column 3
            // of row 2, so its corner is at (96, 64).
            const int x0 = (id % t.across) * t.tileWidth, y0 = (id / t.across) * t.tileHeight;
            // Differences are counted and checked once per tile, so a wrong tile gives one failure
            // with its number of bad pixels instead of one failure per pixel.
            int differing = 0;
            for (int y = 0; y < t.tileHeight; ++y)
                for (int x = 0; x < t.tileWidth; ++x)
                    if (sheet.getPixel32(int(rect->x) + x, int(rect->y) + y) != tileset->pixels->getPixel32(x0 + x, y0 + y))
                        ++differing;
            EXPECT_EQ(differing, 0);
        }
    }
    // The loop above shows that the model's actor types are all present; equal counts then show
    // that the engine holds no extra ones.
    EXPECT_EQ(data.getAllActorTypes().size(), model.actorTypes.size());
}
