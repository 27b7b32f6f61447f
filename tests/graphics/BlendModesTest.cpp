/*
 * Checks that a lookup by exact lowercase name gives the matching blend mode, and an empty
 * optional for unsupported names, wrong case and empty text.
 */
#include "graphics/BlendModes.h"

#include <gtest/gtest.h>

using platform::display::BlendMode;
using velmora::BlendModes;

TEST(BlendModes, ExactNamesGiveTheirModesAndOthersNothing) {
    struct Case {
        const char* name;
        std::optional<BlendMode> mode;
    } cases[] = {
        {"add", BlendMode::ADD},           {"alpha", BlendMode::ALPHA},       {"darken", BlendMode::DARKEN},
        {"difference", BlendMode::DIFFERENCE}, {"erase", BlendMode::ERASE},   {"hardlight", BlendMode::HARDLIGHT},
        {"invert", BlendMode::INVERT},     {"lighten", BlendMode::LIGHTEN},   {"multiply", BlendMode::MULTIPLY},
        {"normal", BlendMode::NORMAL},     {"overlay", BlendMode::OVERLAY},   {"screen", BlendMode::SCREEN},
        {"subtract", BlendMode::SUBTRACT}, {"layer", std::nullopt},           {"shader", std::nullopt},
        {"Normal", std::nullopt},          {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(BlendModes::get(c.name), c.mode) << c.name;
    EXPECT_EQ(static_cast<int>(*BlendModes::get("normal")), 10);
    // Counting the entries catches a name that was added to the map but not to the table above,
    // whose thirteen supported names the loop has checked.
    EXPECT_EQ(BlendModes::stringBlendMap.size(), 13u);
}
