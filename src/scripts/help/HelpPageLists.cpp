/*
 * Builds the two help page lists and decides from a page's position in them whether it is
 * unlocked. The work runs through the game attributes "TempList" and "TempNumber", overwriting
 * what they held, so a list must be built before positionInTempList searches it.
 */
#include "scripts/help/HelpPageLists.h"

#include "behavior/Script.h"
#include "scripts/common/GameTools.h"

namespace game {

namespace {

template <std::size_t N>
velmora::ListPtr buildList(const int (&pages)[N]) {
    Value list = Value::list();
    setGame("TempList", list);
    for (int id : pages) list.asList()->push_back(velmora::Script::getActorType(id));
    return gameList("TempList");
}

// Walks "TempList" counting positions in "TempNumber"; the position of the
// page, or -1 when it is not there.
double positionInTempList(const Value& pageType) {
    setGame("TempNumber", Value(0.0));
    for (const Value& entry : *gameList("TempList")) {
        if (!entry.isNull() && entry == pageType) return gameNum("TempNumber");
        setGame("TempNumber", Value(gameNum("TempNumber") + 1));
    }
    return -1;
}

}  // namespace

velmora::ListPtr HelpPageLists::_customBlock_GlobalGetVirusExplainationsList() { return buildList(VIRUS_PAGES); }

velmora::ListPtr HelpPageLists::_customBlock_GlobalGetRulesList() { return buildList(RULE_PAGES); }

bool HelpPageLists::_customBlock_GlobalHasHelpBeenShown(const Value& pageType) {
    _customBlock_GlobalGetVirusExplainationsList();
    double p = positionInTempList(pageType);
    if (p >= 0) {
        const double n = static_cast<double>(gameList("TempList")->size());
        // Virus pages unlock from the end of the list: of five, the last (p = 4) needs "MaxHelpV"
        // 0, the first (p = 0) needs 4.
        const bool unlocked = gameNum("MaxHelpV") >= n - (p + 1);
        gameList("TempList")->clear();
        return unlocked;
    }
    _customBlock_GlobalGetRulesList();
    p = positionInTempList(pageType);
    if (p >= 0) {
        // Rule pages unlock from the front: p = 2 needs at least 2.
        const bool unlocked = gameNum("MaxHelpR") >= p;
        gameList("TempList")->clear();
        return unlocked;
    }
    // A type on neither list counts as locked.
    return false;
}

}  // namespace game
