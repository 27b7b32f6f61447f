#pragma once
// What the tests of one picture on every machine share: an image whose
// texels all differ, places where pixel centres fall on texel edges, and
// this test program run again with other rasteriser threads.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/display/Tilemap.h"

namespace velmora::testing::ties {

using namespace platform::display;

// 64 x 64 texels of noise, every one unlike its neighbours; full alpha but
// for one translucent corner texel (culling takes part only for images with
// some transparency).
inline std::shared_ptr<BitmapData> noise() {
    auto img = std::make_shared<BitmapData>(64, 64, true, 0);
    std::uint64_t s = 12345;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            s = s * 16807 % 2147483647;
            img->setPixel32(x, y, 0xFF000000u | static_cast<std::uint32_t>(s & 0xFFFFFF));
        }
    img->setPixel32(0, 0, 0x80FF0000);
    return img;
}

// Where the image is shown: scales and places whose pixel centres fall on
// texel edges (or a rounding away from them).
struct Place {
    const char* name;
    double scale, x, y;
    double rotation = 0;
};
inline const Place kPlaces[] = {{"scale 0.5 on whole pixels", 0.5, 10, 10},
                         {"scale 0.75", 0.75, 10, 10},
                         {"scale 1.3 at (11.25, 7.7)", 1.3, 11.25, 7.7},
                         {"scale 2 at half pixels", 2, 10.5, 6.5},
                         {"scale 1.37 at (3.3, 5.21)", 1.37, 3.3, 5.21},
                         {"scale 0.9 turned 17 degrees", 0.9, 40.4, 2.6, 17}};

// Two copies of the image, the later covering part of the earlier (so the
// earlier is drawn in pieces where pieces are on), in one object.
inline std::shared_ptr<platform::display::DisplayObject> copies(const std::shared_ptr<BitmapData>& img, const Place& p,
                                                              bool smooth, bool tiles, int mapW, int mapH) {
    const double dx = 40 * p.scale, dy = 24 * p.scale;
    if (tiles) {
        auto set = std::make_shared<Tileset>(img, std::vector<Rectangle>{{0, 0, 64, 64}});
        auto map = std::make_shared<Tilemap>(mapW, mapH, set, smooth);
        map->addTile(std::make_shared<Tile>(0, p.x, p.y, p.scale, p.scale, p.rotation));
        map->addTile(std::make_shared<Tile>(0, p.x + dx, p.y + dy, p.scale, p.scale, p.rotation));
        return map;
    }
    auto group = std::make_shared<Sprite>();
    for (int i = 0; i < 2; ++i) {
        auto b = std::make_shared<Bitmap>(img, PixelSnapping::NEVER, smooth);
        b->setX(p.x + i * dx);
        b->setY(p.y + i * dy);
        b->setScaleX(p.scale);
        b->setScaleY(p.scale);
        b->setRotation(p.rotation);
        group->addChild(b);
    }
    return group;
}

// The words a child process writes, and reads back in its parent.
inline void writeWords(const std::vector<std::uint32_t>& words, const std::string& path) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(words.data()), static_cast<std::streamsize>(words.size() * 4));
}

// This test program run again with `env` (say, its rasteriser's threads),
// running only `test`, which writes its words (a table of pictures) with
// writeWords to the file childOutput() names. True when it ran and wrote.
inline bool runChild(const std::string& env, const std::string& test, std::vector<std::uint32_t>& words) {
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return false;
    static int calls = 0;
    const std::string path = ::testing::TempDir() + "pictures-" + std::to_string(getpid()) + "-" + std::to_string(++calls);
    const std::string cmd = "env " + env + " VELMORA_PICTURES_OUT='" + path + "' '" + std::string(self, n) +
                            "' --gtest_filter='" + test + "' > '" + path + ".log' 2>&1";
    const bool ran = std::system(cmd.c_str()) == 0;
    std::ifstream in(path, std::ios::binary);
    words.clear();
    std::uint32_t w = 0;
    while (in.read(reinterpret_cast<char*>(&w), 4)) words.push_back(w);
    if (!ran || words.empty()) {
        std::ifstream log(path + ".log");
        std::fprintf(stderr, "child %s %s:\n%s\n", env.c_str(), test.c_str(),
                     std::string(std::istreambuf_iterator<char>(log), {}).c_str());
    }
    std::remove(path.c_str());
    std::remove((path + ".log").c_str());
    return ran && !words.empty();
}

// Where a child writes its words; empty in the parent.
inline std::string childOutput() {
    const char* out = std::getenv("VELMORA_PICTURES_OUT");
    return out ? out : "";
}

}  // namespace velmora::testing::ties
