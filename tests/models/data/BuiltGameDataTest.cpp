// Every resource of the game's own data, as the content builder writes it,
// builds and loads its graphics without a missing or unreadable file.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "GameDataFixture.h"
#include "io/Data.h"
#include "models/GameModel.h"
#include "models/resource/Resource.h"
#include "models/resource/ResourceAssets.h"
#include "platform/display/BitmapData.h"
#include "support/TraceCapture.h"

using namespace velmora;
using datatest::DataFixture;

namespace {

std::string root() { return std::string(GAME_BUILD_DIR) + "/"; }

ResourceAssets::Bytes readFile(const std::string& path) {
    std::ifstream in(root() + path, std::ios::binary);
    if (!in) return nullptr;
    return std::make_shared<std::vector<std::uint8_t>>(std::istreambuf_iterator<char>(in),
                                                       std::istreambuf_iterator<char>());
}

}  // namespace

TEST_F(DataFixture, EveryResourceOfTheBuiltGameLoads) {
    if (!std::filesystem::exists(root() + Data::GAME_FILE)) GTEST_SKIP() << "no game data built in " << root();
    ResourceAssets::getBytes = readFile;
    ResourceAssets::getText = [](const std::string& path) -> std::optional<std::string> {
        auto bytes = readFile(path);
        if (!bytes) return std::nullopt;
        return std::string(bytes->begin(), bytes->end());
    };
    ResourceAssets::getBitmapData = [](const std::string& path, bool) -> ResourceAssets::Image {
        auto bytes = readFile(path);
        return bytes ? platform::display::BitmapData::fromPNG(*bytes, path) : nullptr;
    };
    test::TraceCapture trace;
    Data& data = Data::get();
    GameModel& model = GameModel::get();
    model.loadScenes();
    EXPECT_FALSE(model.sceneNames.empty());
    int built = 0;
    for (const auto& [id, at] : data.resourceLookup)
        if (data.resources.get(id)) ++built;
    EXPECT_GT(built, 0);
    for (const auto& [id, atlas] : model.atlases) data.loadAtlas(id);
    for (const auto& line : trace.lines) {
        EXPECT_EQ(line.find("is missing"), std::string::npos) << line;
        EXPECT_EQ(line.find("cannot be read"), std::string::npos) << line;
        EXPECT_EQ(line.find("Shape refused"), std::string::npos) << line;
        EXPECT_EQ(line.find("doesn't exist"), std::string::npos) << line;
    }
}
