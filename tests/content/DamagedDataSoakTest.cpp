// Damaged copies of the game's own built data go through the engine's whole
// loading path on the headless engine: the data files and the game model,
// every resource with its graphics and sounds, every behaviour definition,
// a scene loaded, run for some steps and cleaned up. For a fixed list of
// seeds, one file at a time is damaged (bytes flipped or overwritten,
// truncated, 32-bit fields set to extreme values); every load must end in
// success or in a clean error, never in a crash, undefined behaviour or a
// hang (the sanitizers watch). DAMAGED_DATA_SEEDS=<n> runs more seeds.
#include "engine/Engine.h"
#include "engine/GameRuntime.h"
#include "engine/Universal.h"
#include "io/Data.h"
#include "models/GameModel.h"
#include "models/resource/Animation.h"
#include "models/resource/Font.h"
#include "models/resource/Resource.h"
#include "platform/display/BitmapData.h"
#include "models/scene/Scene.h"
#include "engine/ActorRegistry.h"
#include "engine/ActorRegistry.h"
#include "models/sound/Sound.h"
#include "models/sound/SoundChannel.h"
#include "physics/JointRegistry.h"
#include "physics/RegionRegistry.h"
#include "platform/media/AudioSystem.h"
#include "platform/media/Sound.h"
#include "platform/utils/Assets.h"
#include "mbs/MbsWriter.h"
#include "support/EngineHarness.h"
#include "support/MemoryAssets.h"
#include "support/TempDir.h"
#include "support/TraceCapture.h"
#include "utils/motion/TweenManager.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <random>

namespace fs = std::filesystem;
using namespace velmora;

namespace {

using Bytes = std::vector<std::uint8_t>;

const fs::path kBuild = CONTENT_BUILD_DIR;

// A board (tile layers in its .scn) and the level list (many placed actors).
constexpr int kBoardScene = 140;
constexpr int kListScene = 6;
// The game's scenes have no joints, regions or terrain: a writer-made scene
// in place of a board brings them, between actors of the game's own types.
constexpr int kPhysicsScene = 141;
const std::string kPhysicsSceneFile = "assets/data/scene-141.mbs";

// The files that are damaged, one kind of file each.
const std::vector<std::string> kTargets = {
    "assets/data/game.mbs",         "assets/data/scenes.mbs",          "assets/data/resources.mbs",
    "assets/data/behaviors.mbs",    "assets/data/scene-140.mbs",       "assets/data/scene-140.scn",
    "assets/data/scene-6.mbs",      kPhysicsSceneFile,                 "assets/graphics/1x/font-165.png", "assets/graphics/1x/font-165.fnt",
    "assets/graphics/1x/tileset-3001.png", "assets/graphics/1x/background-2001-0.png", "assets/graphics/1x/sprite-1001-0.png",
    "assets/sfx/sound-203.ogg",     "assets/music/sound-325.ogg",
};

enum class Damage { Flip, Overwrite, Truncate, Extreme, Count };
const char* const kDamageNames[] = {"flip", "overwrite", "truncate", "extreme"};

struct Case {
    std::string target;
    Damage damage;
    std::uint32_t seed;
};

Bytes physicsScene() {
    tools::MbsWriter w;
    auto s = w.record("MbsScene");
    s.set("id", kPhysicsScene).set("name", "Physics").set("width", 640).set("height", 480).set("tileWidth", 32)
        .set("tileHeight", 32).set("depth", 1).set("eventSnippetID", -1).set("gravityY", 10.0);
    s.list("layers").add(w.record("MbsInteractiveLayer").set("id", 0).set("name", "main").set("order", 0)
                             .set("opacity", 100).set("scrollFactorX", 1.0).set("scrollFactorY", 1.0));
    auto actors = s.list("actorInstances");
    for (int aid = 1; aid <= 3; ++aid)
        actors.add().set("aid", aid).set("id", 88).set("x", 100 * aid).set("y", 100).set("z", 0)
            .set("scaleX", 1.0).set("scaleY", 1.0).set("angle", 0.0).set("groupID", 0);
    auto joints = s.list("joints");
    joints.add(w.record("MbsStickJoint").set("id", 1).set("actor1", 1).set("actor2", 2).set("damping", 0.5)
                   .set("frequency", 4.0));
    joints.add(w.record("MbsHingeJoint").set("id", 2).set("actor1", 2).set("actor2", 3).set("limit", true)
                   .set("motor", true).set("lower", -0.5).set("upper", 0.75).set("torque", 30.0).set("speed", 2.0));
    joints.add(w.record("MbsSlidingJoint").set("id", 3).set("actor1", 3).set("actor2", 1).set("limit", true)
                   .set("lower", -3.0).set("upper", 5.0).set("force", 12.0).set("speed", -1.0).set("x", 0.0)
                   .set("y", 1.0));
    joints.add(w.record("MbsHingeJoint").set("id", 4).set("actor1", 1).set("actor2", -1));
    auto polygon = [&w](const char* type, std::vector<std::pair<double, double>> points) {
        auto p = w.record(type);
        auto list = p.list("points");
        for (auto [x, y] : points) list.add().set("x", x).set("y", y);
        return p;
    };
    const std::vector<std::pair<double, double>> box = {{0, 0}, {64, 0}, {64, 32}, {0, 32}};
    auto regions = s.list("regions");
    regions.add().set("id", 1).set("name", "Round").set("x", 50).set("y", 50)
        .set("shape", w.record("MbsCircle").set("radius", 16.0));
    regions.add().set("id", 2).set("name", "Box").set("x", 300).set("y", 300)
        .set("shape", polygon("MbsPolyRegion", box).set("width", 64).set("height", 32));
    auto terrainRegions = s.list("terrainRegions");
    terrainRegions.add().set("id", 3).set("name", "Floor").set("x", 320).set("y", 400).set("groupID", 1)
        .set("shape", polygon("MbsPolyRegion", box).set("width", 64).set("height", 32));
    auto wall = s.list("terrain").add();
    auto points = wall.list("points");
    for (auto [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {600, 0}, {600, 20}, {0, 20}})
        points.add().set("x", x).set("y", y);
    wall.embed("position").set("x", 20.0).set("y", 440.0);
    w.setRoot(s);
    return w.finish();
}

std::map<std::string, Bytes>& builtFiles() {
    static std::map<std::string, Bytes> files = [] {
        std::map<std::string, Bytes> out;
        for (const auto& e : fs::recursive_directory_iterator(kBuild / "assets")) {
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path(), std::ios::binary);
            out[e.path().lexically_relative(kBuild).generic_string()] =
                Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }
        out[kPhysicsSceneFile] = physicsScene();
        // Its one layer has no tiles: a block of the layer ID and the unused word.
        out["assets/data/scene-141.scn"] = Bytes{0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0};
        return out;
    }();
    return files;
}

Bytes damage(Bytes bytes, Damage kind, std::uint32_t seed) {
    std::mt19937 rng(seed);
    if (bytes.empty()) return bytes;
    auto pos = [&] { return std::uniform_int_distribution<std::size_t>(0, bytes.size() - 1)(rng); };
    switch (kind) {
    case Damage::Flip:
        for (int i = 0, n = 1 + int(rng() % 4); i < n; ++i) bytes[pos()] ^= std::uint8_t(1u << (rng() % 8));
        break;
    case Damage::Overwrite:
        for (int i = 0, n = 1 + int(rng() % 8); i < n; ++i) bytes[pos()] = std::uint8_t(rng());
        break;
    case Damage::Truncate: bytes.resize(pos()); break;
    case Damage::Extreme: {
        if (bytes.size() < 4) break;
        float nan = std::numeric_limits<float>::quiet_NaN();
        std::uint32_t nanBits;
        std::memcpy(&nanBits, &nan, 4);
        const std::uint32_t values[] = {0u, 0xFFFFFFFFu, std::uint32_t(INT_MAX), std::uint32_t(INT_MIN), nanBits,
                                        0x7F800000u /* +inf */};
        for (int i = 0, n = 1 + int(rng() % 3); i < n; ++i) {
            // Aligned or not: records and blocks need not start on a multiple of 4.
            std::size_t at = std::uniform_int_distribution<std::size_t>(0, bytes.size() - 4)(rng);
            if (rng() % 2) at &= ~std::size_t(3);
            std::uint32_t v = values[rng() % std::size(values)];
            // The record format is big-endian; the image, font and sound
            // formats mix both, so either order is tried.
            if (rng() % 2) v = __builtin_bswap32(v);
            std::memcpy(&bytes[at], &v, 4);
        }
        break;
    }
    case Damage::Count: break;
    }
    return bytes;
}

void resetAll() {
    GameRuntime::resetStatics();
    Data::resetStatics();
    GameModel::resetStatics();
    Animation::resetStatics();
    Font::resetStatics();
    SoundChannel::resetStatics();
    TweenManager::resetStatics();
    Engine::NO_PHYSICS = false;
}

// The (damaged) game's files from memory. Effects decode from memory; music
// streams from a file of its own in the scratch directory. Images other than
// the damaged one are decoded once for the whole run.
class GameFiles : public test::MemoryAssets {
    using Files = std::map<std::string, std::vector<std::uint8_t>>;

public:
    GameFiles(const Files& files, const fs::path& scratch, const std::string& damaged)
        : files_(files), scratch_(scratch), damaged_(damaged) {
        for (const auto& [path, bytes] : files) addBytes(path, bytes);
    }
    Image image(const std::string& path, bool cache) override {
        static std::map<std::string, Image> decoded;
        if (path == damaged_) return MemoryAssets::image(path, cache);
        auto it = decoded.find(path);
        if (it == decoded.end()) it = decoded.emplace(path, MemoryAssets::image(path, cache)).first;
        // A copy: a resource disposes its image when its atlas unloads.
        return it->second ? it->second->clone() : nullptr;
    }
    std::shared_ptr<platform::media::Sound> sound(const std::string& path) override {
        auto it = files_.find(path);
        auto bytes = it == files_.end() ? nullptr : std::make_shared<const std::vector<std::uint8_t>>(it->second);
        return platform::media::Sound::fromBytes(path, bytes);
    }
    std::string path(const std::string& asset) override {
        fs::path file = scratch_ / fs::path(asset).filename();
        auto it = files_.find(asset);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        if (it != files_.end()) out.write(reinterpret_cast<const char*>(it->second.data()), it->second.size());
        return file.string();
    }

private:
    const Files& files_;
    fs::path scratch_;
    std::string damaged_;
};

// What happened to one load: empty when it succeeded, else the error.
struct Outcome {
    std::string error;
    std::vector<std::string> traces;
    int sceneID = -1;  // the scene running at the end
    int actors = 0;
};

// Loads everything with `files` as the game's assets and runs the scene.
// Playing every sound costs time (music decodes as it streams): only the
// loads whose damage can reach the sounds play them.
Outcome loadEverything(const std::map<std::string, Bytes>& files, int sceneID, const fs::path& scratch,
                       bool playSounds = true, const std::string& damaged = "") {
    Outcome outcome;
    test::TraceCapture trace;
    // The headless output plays (and streams music) as its clock advances.
    static double audioMs = 0;
    platform::media::AudioSystem::start(platform::media::AudioBackend::Headless, [] { return audioMs; });
    {
        GameFiles assets(files, scratch, damaged);
        velmora::testing::EngineHarness::Options options;
        options.initSceneID = sceneID;
        options.start = false;
        options.minimalGame = false;  // the damaged game's own files
        options.assets = &assets;
        try {
            // The harness clears the engine's seams: the game's are put in after it.
            velmora::testing::EngineHarness h(options);
            GameRuntime::install();
            try {
                h.start();
                Data& data = Data::get();
                for (const auto& [id, at] : std::map<int, int>(data.resourceLookup)) data.resources.get(id);
                for (const auto& [id, at] : std::map<int, int>(data.behaviorLookup)) data.behaviors.get(id);
                data.getAllActorTypes();
                for (const auto& [id, atlas] : std::map<int, Atlas>(GameModel::get().atlases)) data.loadAtlas(id);
                for (const auto& [id, at] : std::map<int, int>(data.resourceLookup))
                    if (auto sound = playSounds ? std::dynamic_pointer_cast<velmora::Sound>(data.resources.get(id)) : nullptr)
                        sound->play(0);
                for (int i = 0; i < 30; ++i) {
                    h.frame(16);
                    audioMs += 16;
                    platform::media::AudioSystem::update();
                }
                outcome.sceneID = Engine::engine->scene ? Engine::engine->scene->ID : -1;
                outcome.actors = Engine::engine->actors.get() ? int(Engine::engine->actors.get()->liveCount()) : 0;
            } catch (const std::exception& e) {
                outcome.error = e.what();
                if (outcome.error.empty()) outcome.error = "(an exception without a message)";
            }
            GameRuntime::resetStatics();
            for (const auto& line : h.trace.lines) outcome.traces.push_back(line.text);
        } catch (const std::exception& e) {
            outcome.error = std::string("cleanup failed: ") + e.what();
        }
    }
    resetAll();
    platform::media::AudioSystem::resetStatics();
    outcome.traces.insert(outcome.traces.begin(), trace.lines.begin(), trace.lines.end());
    return outcome;
}

std::uint32_t seedCount(std::uint32_t fallback) {
    const char* env = std::getenv("DAMAGED_DATA_SEEDS");
    return env ? std::uint32_t(std::strtoul(env, nullptr, 10)) : fallback;
}

struct DamagedDataSoak : ::testing::Test {
    testing_support::TempDir scratch;
    void SetUp() override { resetAll(); }
    void TearDown() override { resetAll(); }
};

}  // namespace

TEST_F(DamagedDataSoak, TheUndamagedGameLoadsEverythingAndRunsItsScenes) {
    const auto& files = builtFiles();
    for (const auto& target : kTargets) ASSERT_TRUE(files.count(target)) << target << " was not built";
    for (int scene : {kBoardScene, kListScene, kPhysicsScene}) {
        Outcome o = loadEverything(files, scene, scratch.path());
        EXPECT_EQ(o.error, "") << "scene " << scene;
        EXPECT_EQ(o.sceneID, scene);
        EXPECT_GT(o.actors, 0) << "scene " << scene;
        for (const auto& line : o.traces)
            for (const char* bad : {"missing", "cannot", "refused", "uninitialized", "Could not load", "doesn't exist", "dropped"})
                EXPECT_EQ(line.find(bad), std::string::npos) << "scene " << scene << " traced: " << line;
    }
}

TEST_F(DamagedDataSoak, EveryDamagedFileLoadsOrFailsWithAClearError) {
    const auto& built = builtFiles();
    const std::uint32_t seeds = seedCount(100);
    int failures = 0;
    std::map<std::string, int> errors;
    const char* first = std::getenv("DAMAGED_DATA_FIRST");
    for (std::uint32_t seed = first ? std::uint32_t(std::strtoul(first, nullptr, 10)) : 1; seed <= seeds; ++seed) {
        const std::string& target = kTargets[seed % kTargets.size()];
        const Damage kind = Damage((seed / kTargets.size()) % std::size_t(Damage::Count));
        SCOPED_TRACE("seed " + std::to_string(seed) + ": " + kDamageNames[int(kind)] + " " + target);
        auto files = built;
        files[target] = damage(files[target], kind, seed);
        const int scene = target.find("scene-6.") != std::string::npos     ? kListScene
                          : target.find("scene-140") != std::string::npos ? kBoardScene
                          : target == kPhysicsSceneFile                   ? kPhysicsScene
                                                                          : (seed % 2 ? kBoardScene : kListScene);
        const bool verbose = std::getenv("DAMAGED_DATA_VERBOSE") != nullptr;
        if (verbose) std::cout << "seed " << seed << " " << kDamageNames[int(kind)] << " " << target << ": " << std::flush;
        const bool sounds = target.find(".ogg") != std::string::npos || target.find("resources.mbs") != std::string::npos;
        Outcome o = loadEverything(files, scene, scratch.path(), sounds, target);
        if (verbose) {
            std::cout << (o.error.empty() ? "loaded" : o.error) << " (scene " << o.sceneID << ", " << o.actors
                      << " actors)\n";
            for (const auto& line : o.traces) std::cout << "    " << line << "\n";
        }
        if (!o.error.empty()) {
            ++errors[target];
            // A data file's error names it; images, fonts and sounds that
            // cannot be read are traced with their name or raise naming it.
            // A scene's record and tile-layer files describe it together: a
            // damaged record may show as a mismatch in its tile-layer file.
            const std::string name = fs::path(target).filename().string();
            const std::string stem = fs::path(target).stem().string();
            bool named = o.error.find(name) != std::string::npos ||
                         (stem.rfind("scene-", 0) == 0 && o.error.find(stem + ".scn") != std::string::npos);
            if (!named) {
                ++failures;
                ADD_FAILURE() << "the error does not name " << name << ": " << o.error;
            }
        }
        if (failures > 10) break;
    }
    for (const auto& [target, n] : errors) std::cout << target << ": " << n << " clean errors\n";
    // Nothing of the failed loads is left behind: the whole game loads again.
    Outcome after = loadEverything(built, kBoardScene, scratch.path());
    EXPECT_EQ(after.error, "");
    EXPECT_EQ(after.sceneID, kBoardScene);
    EXPECT_GT(after.actors, 0);
}
