// Labels by name: every property reads and writes through its setter, so a
// write by name keeps the setter's rules, and the operations are called by
// their names.
#include "graphics/fonts/Label.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/Engine.h"
#include "graphics/fonts/BitmapFont.h"
#include "models/resource/Font.h"
#include "platform/display/BitmapData.h"
#include "utils/ClassRegistry.h"

namespace velmora {
namespace {

// Starts each test from an empty font store and a scale of 1, with the label class known to the
// registry.
class LabelRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        BitmapFont::resetStatics();
        // Positions are multiplied by this global, so labelX 7 gives x 7 only while it is 1.
        Engine::SCALE = 1;
        // Has to come before the tests create a label or reach its fields by name.
        Label::record();
    }
    void TearDown() override { BitmapFont::resetStatics(); }
};

TEST_F(LabelRecordTest, PropertiesByNameKeepTheSettersRules) {
    auto made = ClassRegistry::create("Label");
    ASSERT_TRUE(made);
    auto* label = dynamic_cast<Label*>(made.get());
    ASSERT_TRUE(label);
    label->setWidth(100);

    ClassRegistry::setField(*label, "autoUpperCase", Value(true));
    // The text holds a backslash and an n, which are read back as a real line break. Upper-casing
    // before that replacement would leave a backslash and N.
    ClassRegistry::setField(*label, "text", Value("ab\\ncd"));
    EXPECT_EQ(ClassRegistry::getField(*label, "text").toString(), "AB\nCD");
    EXPECT_EQ(ClassRegistry::getField(*label, "autoUpperCase").toBool(), true);

    // The background colour waits while no background shows.
    const auto before = label->characterTilemap();
    ClassRegistry::setField(*label, "backgroundColor", Value(0x123456));
    EXPECT_EQ(ClassRegistry::getField(*label, "backgroundColor").toInt(), 0x123456);
    // A new layout replaces the tilemap object, so an unchanged pointer means that nothing was
    // rebuilt.
    EXPECT_EQ(label->characterTilemap(), before);
    const Value on[] = {Value(true)};
    ClassRegistry::invoke(*label, "set_background", on);
    EXPECT_NE(label->characterTilemap(), before);

    ClassRegistry::setField(*label, "lineSpacing", Value(-3));
    // The setter stores the absolute value, so a write by name that went straight to the field
    // would give -3 here.
    EXPECT_EQ(ClassRegistry::invoke(*label, "get_lineSpacing")->toInt(), 3);
    ClassRegistry::setField(*label, "labelX", Value(7.0));
    EXPECT_EQ(label->x(), 7);
    const Value zero[] = {Value(0)};
    ClassRegistry::invoke(*label, "setWidth", zero);
    // A field is at least 1 wide, so 0 is raised to 1.
    EXPECT_EQ(label->getFieldWidth(), 1);
    const Value half[] = {Value(0.5)};
    ClassRegistry::invoke(*label, "setAlpha", half);
    EXPECT_EQ(ClassRegistry::invoke(*label, "getAlpha")->toFloat(), 0.5);

    // The game font brings its bitmap font.
    Font font(3, -1, "Title", false);
    font.font = std::make_shared<BitmapFont>();
    ClassRegistry::setField(*label, "velmoraFont", Value(font.ref()));
    EXPECT_EQ(label->get_velmoraFont(), &font);
    EXPECT_EQ(label->get_font(), font.font);
    EXPECT_EQ(ClassRegistry::getField(*label, "velmoraFont").objectAs<Font>(), &font);

    // A misspelt name must raise an error and not be ignored. Only the base class is named, so the
    // exact exception type stays free.
    EXPECT_THROW(ClassRegistry::setField(*label, "noSuchField", Value(1)), std::exception);
}

}  // namespace
}  // namespace velmora
