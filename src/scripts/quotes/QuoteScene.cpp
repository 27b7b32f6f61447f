#include "scripts/quotes/QuoteScene.h"

#include "scripts/common/GameSave.h"
#include "scripts/common/GameTools.h"
#include "scripts/common/PresentationTools.h"
#include "utils/ClassInfo.h"

namespace game {

namespace {
constexpr int MUSIC = 616, BANNER = 722, CLOSING_LEVEL = 37, HINT_ACTOR = 537, HINT_STYLE = 14;
constexpr double HINT_GOLD = 3;
// The hint's place: the last line of the scene's picture, left-aligned with its text.
constexpr double HINT_X = 118, HINT_Y = 272;

// The boards still without their gold medal: every board the player can
// win, board 0 (the first) to board 36.
int boardsWithoutGold() {
    Value medals = velmora::Script::getGameAttribute("MedalsPerLevel");
    int missing = 0;
    for (int level = 0; level < CLOSING_LEVEL; ++level) {
        const bool gold = medals.isList() && std::size_t(level) < medals.asList()->size() &&
                          num((*medals.asList())[std::size_t(level)]) >= HINT_GOLD;
        if (!gold) ++missing;
    }
    return missing;
}
}  // namespace

std::string QuoteScene::hintText() {
    // Winning every board unlocks the closing quote, gold or not; the
    // boards' own quotes need their gold medals. Once the closing quote is
    // unlocked the hint says what is still locked, so that it never reads
    // against the banner that announces the closing quote.
    Value level = velmora::Script::getGameAttribute("LevelNumber");
    if (!(level.isNumber() && level.toFloat() >= CLOSING_LEVEL))
        return inLanguage("Win every board to unlock the closing quote.",
                          "Gagnez tous les niveaux pour d~x00e9bloquer la citation finale.");
    const int missing = boardsWithoutGold();
    const std::string n = std::to_string(missing);
    if (missing == 0)
        return inLanguage("Closing quote unlocked. Every board has its gold medal.",
                          "Citation finale d~x00e9bloqu~x00e9e. L'or sur tous les niveaux.");
    if (missing == 1)
        return inLanguage("Closing quote unlocked. 1 board still lacks gold.",
                          "Citation finale d~x00e9bloqu~x00e9e. Il manque l'or ~x00e0 1 niveau.");
    return inLanguage("Closing quote unlocked. " + n + " boards still lack gold.",
                      "Citation finale d~x00e9bloqu~x00e9e. Il manque l'or ~x00e0 " + n + " niveaux.");
}

void QuoteScene::init() {
    velmora::Script::fadeSoundOnChannel(9, 0.5, 0);
    velmora::Script::runLater(100, [](velmora::TimedTask&) {
        game::sayToScene("Sound_Manager", "_customBlock__PlayLoop",
                   {velmora::Script::getSound(MUSIC), Value(1.0), Value(50.0)});
    });
    say(createInFront(HINT_ACTOR, HINT_X, HINT_Y), "TextHelp_Code", "_customBlock_SetTypeAndText",
        {Value(double(HINT_STYLE)), Value(hintText())});
    Value level = velmora::Script::getGameAttribute("LevelNumber");
    if (level.isNumber() && level.toFloat() >= CLOSING_LEVEL && !gameFlag("DisplayedLastAchievment")) {
        setGame("DisplayedLastAchievment", Value(true));
        velmora::Script::runLater(500, [](velmora::TimedTask&) {
            velmora::Actor* banner = createInFront(BANNER, 960, 333);
            say(banner, "ActorEvents_722", "_customBlock_SetLeaveScene");
            say(banner, "ActorEvents_722", "_customBlock_SetAchivementText", {Value(double(CLOSING_LEVEL))});
        });
        saveProgress();
    }
}

const velmora::ClassRecord& QuoteScene::record() {
    static const velmora::ClassRecord& r =
        velmora::ClassInfo<QuoteScene>("QuoteScene")
            .base(velmora::SceneScript::record())
            .field("_DisplayedAchievment", &QuoteScene::_DisplayedAchievment, "DisplayedAchievment")
            .registerClass();
    return r;
}

}  // namespace game
