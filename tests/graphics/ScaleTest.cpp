/*
 * Checks how scale modes and scale factors turn into names and back. Names must match exactly,
 * including case, and a text that matches none gives a default instead of an error.
 */
#include "graphics/Scale.h"

#include <gtest/gtest.h>

#include "graphics/ScaleMode.h"

using velmora::Scale;
using velmora::ScaleMode;

TEST(ScaleMode, NamesRoundTripAndUnknownValuesAreNoScaling) {
    const char* names[] = {"NO_SCALING", "FULLSCREEN", "STRETCH_TO_FIT", "SCALE_TO_FIT_LETTERBOX",
                           "SCALE_TO_FIT_FILL", "SCALE_TO_FIT_FULLSCREEN"};
    // The index doubles as the mode's value, so the names must stay in the order of the constants.
    for (int mode = 0; mode < 6; ++mode) {
        EXPECT_EQ(ScaleMode::fromString(names[mode]), mode);
        EXPECT_EQ(ScaleMode::toString(mode), names[mode]);
    }
    for (const char* text : {"fullscreen", "", "Stretch_To_Fit", "NO_SCALING "}) EXPECT_EQ(ScaleMode::fromString(text), 0) << text;
    EXPECT_EQ(ScaleMode::toString(9), "NO_SCALING");
    EXPECT_EQ(ScaleMode::toString(-1), "NO_SCALING");
}

TEST(Scale, NamesGiveTheSharedInstancesAndOtherValuesHaveNoName) {
    struct Case {
        const char* text;
        const Scale* scale;
    } cases[] = {{"1x", &Scale::_1X}, {"1.5x", &Scale::_1_5X}, {"2x", &Scale::_2X}, {"3x", &Scale::_3X},
                 {"4x", &Scale::_4X}, {"x", &Scale::_1X},     {"2X", &Scale::_1X}, {"", &Scale::_1X}};
    // Pointers are compared, so an equal copy of a scale would fail.
    for (const auto& c : cases) EXPECT_EQ(Scale::fromString(c.text), c.scale) << c.text;
    EXPECT_DOUBLE_EQ(Scale::fromString("1.5x")->value, 1.5);
    for (const Scale* s : {&Scale::_1X, &Scale::_1_5X, &Scale::_2X, &Scale::_3X, &Scale::_4X})
        EXPECT_EQ(Scale::fromString(s->toString()), s);
    // The round trip above therefore holds for the five shared instances only.
    EXPECT_EQ(Scale(2.5).toString(), "");
}
