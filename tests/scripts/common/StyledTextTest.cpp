// The general text actor: the twenty text types, the glow, the removal.
#include <gtest/gtest.h>

#include <cmath>

#include "behavior/Script.h"
#include "engine/Engine.h"
#include "graphics/fonts/Label.h"
#include "models/actor/Actor.h"
#include "models/resource/Font.h"
#include "scripts/common/GameTools.h"
#include "scripts/common/StyledText.h"
#include "support/GameDriver.h"

namespace velmora::testing {
namespace {

constexpr int TEXT = 537;
constexpr int BOARD = 140;

GameDriver::Options onBoard() {
    GameDriver::Options options;
    options.startScene = BOARD;
    return options;
}

Actor* newText() { return Script::createRecycledActor(Script::getActorType(TEXT), 100, 100, 0); }

int fontID(const Label& label) { return label.get_velmoraFont() ? label.get_velmoraFont()->ID : -1; }

TEST(StyledTextTest, EveryTextTypeGivesItsFontAlignmentAndWrap) {
    struct Row {
        int type, font, alignment, wrap;  // wrap 0: the label keeps its wrap
    };
    const Row rows[] = {
        {0, 549, 3, 540},  {1, 540, 3, 492},  {2, 541, 1, 0},    {3, 542, 1, 250},  {4, 539, 3, 540},
        {5, 165, 3, 384},  {6, 483, 1, 0},    {7, 439, 1, 0},    {8, 664, 1, 208},  {9, 690, 1, 0},
        {10, 750, 3, 248}, {11, 439, 3, 248}, {12, 735, 1, 400}, {13, 734, 1, 400}, {14, 664, 1, 400},
        {15, 780, 3, 640}, {16, 165, 3, 640}, {17, 439, 3, 384}, {18, 165, 3, 96},  {19, 439, 3, 96},
    };
    GameDriver game(onBoard());
    for (const Row& row : rows) {
        SCOPED_TRACE("text type " + std::to_string(row.type));
        // Every font of the table is in the game data.
        EXPECT_NE(Script::getFont(row.font).objectAs<Font>(), nullptr);
        Actor* text = newText();
        ASSERT_NE(text, nullptr);
        ASSERT_TRUE(text->label) << "the text actor makes its label at its start";
        // A wrap set before tells "kept" apart from "set".
        game::say(text, "TextHelp_Code", "_customBlock_SetTypeAndText", {Value(3.0), Value("before")});
        game::say(text, "TextHelp_Code", "_customBlock_SetTypeAndText", {Value(row.type), Value("Virus: unknown")});
        EXPECT_EQ(fontID(*text->label), row.font);
        EXPECT_EQ(text->label->get_alignment(), row.alignment);
        const int wrap = row.wrap ? row.wrap : 250;
        EXPECT_EQ(text->label->getFieldWidth(), static_cast<int>(wrap * Engine::SCALE));
        EXPECT_TRUE(text->label->get_multiLine());
        EXPECT_EQ(text->label->get_text(), "Virus: unknown");
        game::say(text, "TextHelp_Code", "_customBlock_KillSelf");
    }

    // Another number only sets the text; a later plain text keeps the style.
    Actor* text = newText();
    game::say(text, "TextHelp_Code", "_customBlock_SetTypeAndText", {Value(12.0), Value("1 March 2020")});
    game::say(text, "TextHelp_Code", "_customBlock_SetTypeAndText", {Value(2.5), Value("other")});
    game::say(text, "TextHelp_Code", "_customBlock_SetText", {Value("again")});
    EXPECT_EQ(fontID(*text->label), 735);
    EXPECT_EQ(text->label->get_alignment(), 1);
    EXPECT_EQ(text->label->getFieldWidth(), static_cast<int>(400 * Engine::SCALE));
    EXPECT_EQ(text->label->get_text(), "again");
    // A number as text shows its text form (the red counter sends counts).
    game::say(text, "TextHelp_Code", "_customBlock_SetTypeAndText", {Value(9.0), Value(3)});
    EXPECT_EQ(text->label->get_text(), "3");
}

TEST(StyledTextTest, TheVirusNameTypeFadesInEvenOnAVisibleActor) {
    GameDriver game(onBoard());
    Actor* text = newText();
    ASSERT_EQ(text->alpha(), 1.0);
    game::say(text, "TextHelp_Code", "_customBlock_SetTypeAndText", {Value(6.0), Value("Resistant")});
    EXPECT_EQ(text->alpha(), 0.0);
    game.runFor(250);
    EXPECT_NEAR(text->alpha(), 0.5, 0.05);
    game.runFor(300);
    EXPECT_EQ(text->alpha(), 1.0);
}

TEST(StyledTextTest, TheGlowDipsEveryThreeSecondsUntilTheActorGoes) {
    GameDriver game(onBoard());
    Actor* text = newText();
    game::say(text, "TextHelp_Code", "_customBlock_GlowText");
    const int start = game.nowMs();
    auto alphaAt = [&](int ms) {
        game.waitUntil([&] { return game.nowMs() - start >= ms; });
        return text->alpha();
    };
    // Down to 0.7 over 0.95 s, up again from 1 s to 1.95 s, the same from 3 s and 6 s.
    for (int cycle : {0, 3000, 6000}) {
        SCOPED_TRACE("cycle at " + std::to_string(cycle) + " ms");
        EXPECT_NEAR(alphaAt(cycle + 480), 0.85, 0.03);
        EXPECT_NEAR(alphaAt(cycle + 980), 0.7, 0.001);
        EXPECT_NEAR(alphaAt(cycle + 1480), 0.85, 0.03);
        EXPECT_NEAR(alphaAt(cycle + 1980), 1.0, 0.001);
        EXPECT_NEAR(alphaAt(cycle + 2900), 1.0, 0.001);
    }
    game::say(text, "TextHelp_Code", "_customBlock_KillSelf");
    EXPECT_TRUE(text->recycled);
    // The pulse ended with the actor: its alpha stays where recycling left it.
    const double left = text->alpha();
    game.runFor(7000);
    EXPECT_EQ(text->alpha(), left);
}

TEST(StyledTextTest, KillSelfDestroysTheLabelAndRecyclesTheActor) {
    GameDriver game(onBoard());
    Actor* text = newText();
    game::say(text, "TextHelp_Code", "_customBlock_SetTypeAndText", {Value(7.0), Value("Notice")});
    ASSERT_TRUE(text->label);
    game::ActorHandle handle(text);
    game::say(text, "TextHelp_Code", "_customBlock_KillSelf");
    EXPECT_FALSE(text->label) << "the label goes at once";
    EXPECT_TRUE(text->getActorValue("label").isNull());
    EXPECT_TRUE(text->recycled);
    EXPECT_FALSE(handle) << "a recycled text answers nothing";
    // A second kill through a stale reference reaches nothing.
    EXPECT_TRUE(game::say(handle, "TextHelp_Code", "_customBlock_KillSelf").isNull());

    // Revived from the pool for the next text: a fresh label, default style.
    Actor* again = newText();
    EXPECT_EQ(again, text);
    ASSERT_TRUE(again->label);
    EXPECT_EQ(again->label->get_text(), "");
}

}  // namespace
}  // namespace velmora::testing
