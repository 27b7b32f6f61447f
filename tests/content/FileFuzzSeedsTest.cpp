// Replays the built game's tile-layer files, font descriptions and the
// configuration (the fuzz targets' seeds) and any saved fuzz finding through
// the fuzz targets' bodies in the ordinary test run. With FUZZ_SEED_DIR set it
// also writes the seeds there, one folder per target (bash tools/dev.sh fuzz).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/FileFuzzBodies.h"
#include "platform/EmbeddedResources.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::uint32_t be32(const Bytes& b, std::size_t at) {
    return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) | (std::uint32_t(b[at + 2]) << 8) | b[at + 3];
}

// The scn target's first byte is its layer count (low 3 bits) and scene size
// (geometry 0: 640 x 480 in 32-pixel tiles); the built file's own layer count
// is the one whose block sizes add up to the file.
Bytes scnSeed(const Bytes& file) {
    int depth = 0;
    for (int d = 1; d < 8; ++d) {
        if (file.size() < std::size_t(4 * d)) break;
        std::uint64_t sum = 4u * d;
        for (int i = 0; i < d; ++i) sum += be32(file, std::size_t(4 * i));
        if (sum == file.size()) depth = d;
    }
    Bytes seed(file.size() + 1);
    seed[0] = static_cast<std::uint8_t>(depth);
    std::copy(file.begin(), file.end(), seed.begin() + 1);
    return seed;
}

struct Seeds {
    std::vector<Bytes> scn, fnt, config;
};

Seeds builtSeeds() {
    Seeds s;
    for (const auto& e : fs::directory_iterator(fs::path(CONTENT_BUILD_DIR) / "assets/data"))
        if (e.path().extension() == ".scn") s.scn.push_back(scnSeed(readFile(e.path())));
    for (const auto& e : fs::recursive_directory_iterator(fs::path(CONTENT_BUILD_DIR) / "assets/graphics"))
        if (e.path().extension() == ".fnt") s.fnt.push_back(readFile(e.path()));
    if (auto text = platform::EmbeddedResources::getText("config/game-config.json"))
        s.config.emplace_back(text->begin(), text->end());
    return s;
}

void addSaved(std::vector<Bytes>& into, const char* target) {
    fs::path dir = fs::path(FUZZ_CORPUS_DIR) / target;
    if (!fs::is_directory(dir)) return;
    for (const auto& e : fs::directory_iterator(dir)) into.push_back(readFile(e.path()));
}

void writeSeeds(const fs::path& root, const char* target, const std::vector<Bytes>& seeds) {
    fs::create_directories(root / target);
    int n = 0;
    for (const Bytes& b : seeds) {
        std::ofstream out(root / target / ("seed-" + std::to_string(n++)), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
}

}  // namespace

TEST(FileFuzzSeeds, BuiltFilesAndSavedFindingsAreReadOrRefusedCleanly) {
    Seeds s = builtSeeds();
    ASSERT_FALSE(s.scn.empty()) << "no built tile-layer file";
    ASSERT_FALSE(s.fnt.empty()) << "no built font description";
    ASSERT_EQ(s.config.size(), 1u) << "the configuration is not embedded";
    for (const Bytes& b : s.scn) ASSERT_NE(b[0], 0) << "a built tile-layer file whose layer count was not found";
    if (const char* dir = std::getenv("FUZZ_SEED_DIR")) {
        writeSeeds(dir, "scn", s.scn);
        writeSeeds(dir, "fnt", s.fnt);
        writeSeeds(dir, "config", s.config);
    }
    addSaved(s.scn, "scn");
    addSaved(s.fnt, "fnt");
    addSaved(s.config, "config");
    for (const Bytes& b : s.scn) filefuzz::exerciseScn(b.data(), b.size());
    for (const Bytes& b : s.fnt) filefuzz::exerciseFnt(b.data(), b.size());
    for (const Bytes& b : s.config) filefuzz::exerciseConfig(b.data(), b.size());
    // Cut copies: every prefix length class of one file of each kind.
    for (const Bytes* whole : {&s.scn.front(), &s.fnt.front(), &s.config.front()})
        for (std::size_t cut = 1; cut < whole->size(); cut += 1 + whole->size() / 64) {
            Bytes part(whole->begin(), whole->begin() + static_cast<std::ptrdiff_t>(cut));
            if (whole == &s.scn.front()) filefuzz::exerciseScn(part.data(), part.size());
            if (whole == &s.fnt.front()) filefuzz::exerciseFnt(part.data(), part.size());
            if (whole == &s.config.front()) filefuzz::exerciseConfig(part.data(), part.size());
        }
}
