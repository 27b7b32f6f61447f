/*
 * Checks that embedded resources are found by exact name, extension included, and come back
 * unaltered as text or bytes.
 */
#include "platform/EmbeddedResources.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

TEST(EmbeddedResources, TheGameFilesAreCompiledInAndReadByName) {
    auto config = platform::EmbeddedResources::getText("config/game-config.json");
    ASSERT_TRUE(config);
    EXPECT_TRUE(nlohmann::json::parse(*config).is_object());
    auto preload = platform::EmbeddedResources::getText("config/preloadPaths.txt");
    ASSERT_TRUE(preload);
    EXPECT_FALSE(preload->empty());
    EXPECT_EQ(preload->back(), '\n');
    auto png = platform::EmbeddedResources::get("img/preloader-background.png");
    ASSERT_TRUE(png);
    // The PNG signature contains a CR LF pair, so a line-ending conversion would show here.
    EXPECT_EQ(png->substr(0, 8), std::string_view("\x89PNG\r\n\x1a\n", 8));
    // Pins the whole set: embedding another file means raising this count.
    EXPECT_EQ(platform::EmbeddedResources::names().size(), 3u);
}

TEST(EmbeddedResources, AMissingNameAnswersNothing) {
    EXPECT_FALSE(platform::EmbeddedResources::get("config/nothing.json"));
    EXPECT_FALSE(platform::EmbeddedResources::getText("config/game-config"));
    EXPECT_FALSE(platform::EmbeddedResources::exists(""));
}
