// Every resource of the game's own data, as the content builder writes it,
// builds and loads its graphics without a missing or unreadable file.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "GameDataFixture.h"
#include "io/Data.h"
#include "models/GameModel.h"
#include "graphics/fonts/BitmapFont.h"
#include "models/resource/Font.h"
#include "models/resource/Resource.h"
#include "models/resource/AssetSource.h"
#include "platform/display/BitmapData.h"
#include "support/TraceCapture.h"

using namespace velmora;
using datatest::DataFixture;

namespace {

// The trailing slash lets callers append relative asset paths directly.
std::string root() { return std::string(GAME_BUILD_DIR) + "/"; }

// The files as the content builder wrote them into the build tree.
class BuildTree final : public AssetSource {
public:
    // A file that can't be opened gives null, which text() passes on as nullopt and image() as a
    // null picture, so absence reaches the loader as a value and not as an exception. An empty
    // file that exists gives an empty vector instead.
    Bytes bytes(const std::string& path) override {
        std::ifstream in(root() + path, std::ios::binary);
        if (!in) return nullptr;
        return std::make_shared<std::vector<std::uint8_t>>(std::istreambuf_iterator<char>(in),
                                                           std::istreambuf_iterator<char>());
    }
    std::optional<std::string> text(const std::string& path) override {
        auto read = bytes(path);
        if (!read) return std::nullopt;
        return std::string(read->begin(), read->end());
    }
    Image image(const std::string& path, bool) override {
        auto read = bytes(path);
        return read ? platform::display::BitmapData::fromPNG(*read, path) : nullptr;
    }
};

// The loader goes on reading from its source after it is built, whenever graphics load, so the
// source is a static that outlives the test body.
BuildTree& buildTree() {
    static BuildTree files;
    return files;
}

}  // namespace

TEST_F(DataFixture, TheBuiltFontsLoadAndMeasureText) {
    if (!std::filesystem::exists(root() + Font::DEFAULT_FONT_PATH)) GTEST_SKIP() << "no fonts built in " << root();
    // No resources are handed over, only the source: the fonts made by hand below fetch their
    // files through it.
    Data::createInMemory({}, buildTree());
    test::TraceCapture trace;
    Font def(-1, 0, "", true);
    def.loadGraphics();
    ASSERT_TRUE(def.graphicsLoaded) << (trace.lines.empty() ? "" : trace.lines.front());
    EXPECT_GT(def.font->numLetters(), 90);
    EXPECT_GT(def.getHeight(), 0);
    EXPECT_GT(def.getTextWidth("Level 12"), def.getTextWidth("Level"));
    int fonts = 0;
    for (const auto& entry : std::filesystem::directory_iterator(root() + "assets/graphics/1x")) {
        const std::string name = entry.path().filename().string();
        // With position 0, rfind only matches at the start of the name, so this is a prefix test.
        // The extension check leaves out any other file that shares the prefix.
        if (name.rfind("font-", 0) != 0 || entry.path().extension() != ".fnt") continue;
        // Skips the five characters of "font-"; stoi stops at the first character that is no
        // digit, so "font-12.fnt" gives 12. A name without a number there throws and fails the
        // test.
        const int id = std::stoi(name.substr(5));
        Font f(id, 0, "font", false);
        f.loadGraphics();
        EXPECT_TRUE(f.graphicsLoaded) << name;
        EXPECT_GT(f.getTextWidth("Tovaki"), 0) << name;
        ++fonts;
    }
    // Without this the test would pass on a directory in which the loop matched nothing.
    EXPECT_GT(fonts, 0);
}

TEST_F(DataFixture, EveryResourceOfTheBuiltGameLoads) {
    if (!std::filesystem::exists(root() + Data::GAME_FILE)) GTEST_SKIP() << "no game data built in " << root();
    test::TraceCapture trace;
    Data& data = Data::load(buildTree());
    GameModel& model = GameModel::get();
    model.loadScenes();
    EXPECT_FALSE(model.sceneNames.empty());
    int built = 0;
    // Looking an ID up builds the resource. A null result is not counted and is no failure by
    // itself, since some kinds, such as custom blocks, have no reader.
    for (const auto& [id, at] : data.resourceLookup)
        if (data.resources.get(id)) ++built;
    EXPECT_GT(built, 0);
    // Goes through inactive atlases too, so that members whose graphics were not loaded when they
    // were built load them now.
    for (const auto& [id, atlas] : model.atlases) data.loadAtlas(id);
    // Loading problems are traced and not thrown, so they are found by searching the trace. The
    // four fragments must follow the wording of the loader's messages, or a problem passes
    // unnoticed.
    for (const auto& line : trace.lines) {
        EXPECT_EQ(line.find("is missing"), std::string::npos) << line;
        EXPECT_EQ(line.find("cannot be read"), std::string::npos) << line;
        EXPECT_EQ(line.find("Shape refused"), std::string::npos) << line;
        EXPECT_EQ(line.find("doesn't exist"), std::string::npos) << line;
    }
}
