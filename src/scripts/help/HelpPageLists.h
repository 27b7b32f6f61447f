#pragma once
// The two ordered lists of help pages (five virus pages, seven rule pages)
// and the test whether a page is unlocked by the player's progress. They are
// class-level blocks of the help page behaviour, usable without a page on
// screen; the help page's class answers them through these.
#include "utils/Value.h"

namespace game {

struct HelpPageLists {
    // Actor type IDs in list order.
    static constexpr int VIRUS_PAGES[5] = {556, 552, 554, 550, 566};
    static constexpr int RULE_PAGES[7] = {558, 653, 560, 562, 655, 568, 564};

    // A new list of the page actor types, also left in the game attribute "TempList".
    static velmora::ListPtr _customBlock_GlobalGetVirusExplainationsList();
    static velmora::ListPtr _customBlock_GlobalGetRulesList();
    // Whether the page of that actor type is unlocked ("MaxHelpV", "MaxHelpR").
    static bool _customBlock_GlobalHasHelpBeenShown(const velmora::Value& pageType);
};

}  // namespace game
