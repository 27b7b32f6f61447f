#pragma once
// The four game data files of a small game, written with the record writer
// and served from memory, plus the sprite images; resets every registry
// before and after a test.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/MemoryAssets.h"

namespace datatest {

using Bytes = std::vector<std::uint8_t>;

// Game: atlas 1 "Always" (all scenes, members 10 11 12), atlas 2 "Level"
// (members 13 14 19), groups 4 "Cards" and 6 "Pills", pairs (4, 6), (5, 5)
// and (4, 99) (outside the map), collision shape 1, autotile format 3 with
// flags [2, 0, 7] over three corner sets.
Bytes gameFile();
// Scenes 0 "Title" and 1 "Board".
Bytes scenesFile();
// Resources: 10 actor type "Hero" (sprite 11), 11 sprite "Hero" (animation 0
// of 2 frames, 64 x 32, 2 across), 12 font "Title", 13 tileset "Ground",
// 14 background "Sky" (scrolling), 15 sound "Click", 16 custom block,
// 17 actor type "Villain" (sprite 19), 19 sprite "Villain" (one frame).
Bytes resourcesFile();
// Behaviour definitions 5 "Mover" and 6 "Shaker".
Bytes behaviorsFile();

struct DataFixture : ::testing::Test {
    velmora::test::MemoryAssets assets;
    void SetUp() override;
    void TearDown() override;
    // Puts the four data files (and the sprite images) in place.
    void addAll();
    static void resetAll();
};

}  // namespace datatest
