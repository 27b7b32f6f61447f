#include "content/DataCompiler.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace tools {

namespace {

void putInt32(std::vector<unsigned char>& out, std::int32_t v) {
    auto u = std::uint32_t(v);
    out.push_back(std::uint8_t(u >> 24));
    out.push_back(std::uint8_t(u >> 16));
    out.push_back(std::uint8_t(u >> 8));
    out.push_back(std::uint8_t(u));
}

void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::string tmp = path + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f) throw std::runtime_error(path + ": cannot open for writing");
        f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!f.flush()) throw std::runtime_error(path + ": write failed");
    }
    fs::rename(tmp, path);
}

} // namespace

std::vector<unsigned char> DataCompiler::tileLayerFile(const SceneDef& scene) {
    // Our scenes carry no tiles yet: every actor layer gets a block without
    // runs, which the engine reads as an empty tile layer with its grid.
    std::vector<const LayerDef*> layers;
    for (const LayerDef& l : scene.layers)
        if (l.kind == LayerDef::Kind::Actors) layers.push_back(&l);
    std::vector<unsigned char> out;
    for (std::size_t i = 0; i < layers.size(); ++i) putInt32(out, 8);
    for (const LayerDef* l : layers) {
        putInt32(out, l->id);
        putInt32(out, 0);
    }
    return out;
}

std::vector<std::string> DataCompiler::compile(const ContentModel& model, const std::string& outDir) {
    std::vector<std::string> written;
    for (const SceneDef& s : model.scenes) {
        std::string rel = "assets/data/scene-" + std::to_string(s.id) + ".scn";
        writeBytes((fs::path(outDir) / rel).string(), tileLayerFile(s));
        written.push_back(rel);
    }
    return written;
}

} // namespace tools
