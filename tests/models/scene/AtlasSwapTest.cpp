/*
 * Checks the choice of atlases to hold when the scene changes, and the swap itself.
 * AtlasSwap::wanted() gives the set of IDs to have; apply() compares it with the loaded map, calls
 * back to unload and load, and updates the map.
 */
#include "models/scene/AtlasSwap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "models/scene/Scene.h"

using namespace velmora;

TEST(AtlasSwapTest, OldScenesAtlasesUnloadBeforeTheNewOnesLoad) {
    // Atlas 1 is for all scenes; 2 belongs to the old scene; the new scene wants 3 and 4.
    std::map<int, int> loaded{{1, 1}, {2, 2}};
    Scene next(5, "Next");
    next.atlases = {3, 4};
    std::vector<std::string> calls;
    auto all = [](int id) { return id == 1; };
    // Here {1, 3, 4}: atlas 1 is loaded and stays, so neither callback sees it.
    auto wanted = AtlasSwap::wanted(loaded, next, {}, {}, all);
    AtlasSwap::apply(
        loaded, wanted, [&](int id) { calls.push_back("unload " + std::to_string(id)); },
        [&](int id) { calls.push_back("load " + std::to_string(id)); });
    EXPECT_EQ(calls, (std::vector<std::string>{"unload 2", "load 3", "load 4"}));
    EXPECT_EQ(loaded, (std::map<int, int>{{1, 1}, {3, 3}, {4, 4}}));
}

TEST(AtlasSwapTest, RetainingScenesAndScriptRequests) {
    struct Case {
        const char* name;
        bool retains;
        std::map<int, int> toLoad, toUnload;
        std::set<int> expected;
    };
    // Unload requests are applied last: they win over a load of the same ID and even remove atlas
    // 1, which is for all scenes.
    const Case cases[] = {
        {"own atlases", false, {}, {}, {1, 3}},
        {"retains whatever is loaded", true, {}, {}, {1, 2}},
        {"requested load and unload", false, {{7, 7}}, {{1, 1}}, {3, 7}},
        {"an ID in both requests ends up unloaded", false, {{7, 7}}, {{7, 7}}, {1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s(5, "S");
        s.retainsAtlases = c.retains;
        s.atlases = c.retains ? std::vector<int>{} : std::vector<int>{3};
        std::map<int, int> loaded{{1, 1}, {2, 2}};
        EXPECT_EQ(AtlasSwap::wanted(loaded, s, c.toLoad, c.toUnload, [](int id) { return id == 1; }), c.expected);
    }
}
