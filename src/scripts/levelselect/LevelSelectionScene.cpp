/*
 * Sets up the level selection: it ends the game-play state, offers the recovery to a player
 * without progress, and creates the quote panel. It keeps both actors in fields, and its blocks
 * are how the buttons get at the panel and learn whether the recovery was armed.
 */
#include "scripts/levelselect/LevelSelectionScene.h"

#include <algorithm>

#include "engine/Engine.h"
#include "graphics/fonts/BitmapFont.h"
#include "graphics/fonts/Label.h"
#include "models/actor/Actor.h"
#include "models/scene/Layer.h"
#include "scripts/common/GameTools.h"
#include "utils/ClassInfo.h"

namespace game {

namespace {
constexpr int RECOVERY_OFFER = 660;
constexpr int QUOTE_PANEL = 720;
constexpr double OFFER_TEXT_STYLE = 7;
// Where the offer's text may end: it grows to full size under the pointer.
constexpr double OFFER_RIGHT = 630;

// Moves the offer left by as much as its widest row passes the limit, and never right. The text
// width is divided by the engine's scale to match the actor's coordinates. With x at 500 and a row
// 150 wide, the right edge is 500 + 1 + 150 = 651, so x becomes 479.
void keepOnScreen(velmora::Actor* offer) {
    if (!liveActor(offer) || !offer->label || !offer->label->get_font()) return;
    const velmora::Label& text = *offer->label;
    double widest = 0;
    for (const std::string& row : text.rows())
        widest = std::max(widest, double(text.get_font()->getTextWidth(row, text.get_letterSpacing(), text.get_fontScale())));
    const double right = offer->getX() + 1 + widest / velmora::Engine::SCALE;
    if (right > OFFER_RIGHT) offer->setX(offer->getX() - (right - OFFER_RIGHT));
}
}  // namespace

void LevelSelectionScene::init() {
    setGame("GamePlay", Value(false));
    // The same limit that a level button tests before it runs the recovery.
    if (gameNum("LevelNumber") < 1) {
        velmora::Script::createRecycledActor(velmora::Script::getActorType(RECOVERY_OFFER), 500, 450, velmora::Script::FRONT);
        velmora::Actor* offer = liveActor(velmora::Script::getLastCreatedActor());
        _TempActor = offer ? Value::object(offer) : Value();
        const double language = gameNum("Langage");
        // The text is replaced for languages 0 and 1; with another value the offer keeps the text
        // it was created with.
        if (language == 0 || language == 1)
            say(_TempActor, "TextHelp_Code", "_customBlock_SetTypeAndText",
                {Value(OFFER_TEXT_STYLE), Value(inLanguage("Progress lost?", "Progression perdue~x00a0?"))});
        // Has to come after the text is set, since the shift is measured from the rows the label
        // holds now.
        keepOnScreen(offer);
    }
    velmora::Actor* panel = nullptr;
    if (velmora::Engine* engine = velmora::Script::engine)
        panel = velmora::Script::createRecycledActorOnLayer(velmora::Script::getActorType(QUOTE_PANEL), 0, 0,
                                                            dynamic_cast<velmora::Layer*>(engine->layers.getLayerByName("achievment")));
    // Stays empty when no live panel was made, so the buttons' requests then get an empty Value.
    _ActorAchievment = liveActor(panel) ? Value::object(panel) : Value();
}

const velmora::ClassRecord& LevelSelectionScene::record() {
    using Self = LevelSelectionScene;
    static const velmora::ClassRecord& r =
        velmora::ClassInfo<Self>("LevelSelectionScene")
            .base(SceneScript::record())
            .field("_TempActor", &Self::_TempActor, "TempActor")
            .field("_ActorAchievment", &Self::_ActorAchievment, "ActorAchievment")
            .field("_CheatActivated", &Self::_CheatActivated, "CheatActivated")
            .rawMethod("_customBlock_GetAchievmentActor", [](Self& self, velmora::Args) { return self._ActorAchievment; })
            .rawMethod("_customBlock_ActivateCheat",
                       [](Self& self, velmora::Args) {
                           // Arming changes no progress by itself; a level button reads the flag
                           // at its click and does the recovery there.
                           self._CheatActivated = true;
                           return Value();
                       })
            .rawMethod("_customBlock_GetCheatStatus", [](Self& self, velmora::Args) { return Value(self._CheatActivated); })
            .registerClass();
    return r;
}

}  // namespace game
