/*
 * Fills a title card with two lines of text, holds it for a fixed time and then fades to another
 * scene. init creates both text actors, sends them their texts through their TextHelp_Code
 * behaviour and starts the one timer that ends the card. When that timer fires, moveOn works out
 * the target scene from _NextScene, with the title scene as fallback. record registers the texts,
 * the actors and the next scene under names, so that they can be reached as properties.
 */
#include "scripts/cinematics/ChapterTitleCard.h"

#include "behavior/Script.h"
#include "models/GameModel.h"
#include "models/scene/Scene.h"
#include "platform/Trace.h"
#include "scripts/common/SceneChange.h"
#include "utils/ClassInfo.h"
#include "utils/TimedTask.h"

namespace game {

using velmora::Script;
using velmora::Value;

void ChapterTitleCard::init() {
    Value type = Script::getActorType(TEXT_ACTOR_TYPE);
    _TitleActor = ActorHandle(Script::createRecycledActor(type, 0, 200, 0));
    _DateActor = ActorHandle(Script::createRecycledActor(type, 0, 240, 0));

    // Only the two known languages get texts; any other value leaves the card blank.
    Value language = Script::getGameAttribute("Langage");
    // A language that is not a number counts as 0, so the card is then English and not blank; a
    // number such as 2 matches neither case.
    const double lang = language.isNumber() ? language.toFloat() : 0;
    if (lang == 0 || lang == 1) {
        const bool french = lang == 1;
        say(_TitleActor, "TextHelp_Code", "_customBlock_SetTypeAndText",
            {Value(TITLE_TEXT_TYPE), Value(french ? _TitleTextFR : _TitleText_EN)});
        say(_DateActor, "TextHelp_Code", "_customBlock_SetTypeAndText",
            {Value(DATE_TEXT_TYPE), Value(french ? _DateTextFR : _DateTexte_EN)});
    }
    // The timer starts whatever the language is, so a blank card moves on after 2.5 s as well.
    Script::runLater(SHOWN_MS, [this](velmora::TimedTask&) { moveOn(); });
}

void ChapterTitleCard::moveOn() {
    int next = -1;
    // next stays -1 unless _NextScene holds a Scene object, and that value sends the card to the
    // fallback below.
    if (auto* scene = _NextScene.objectAs<velmora::Scene>()) next = scene->ID;
    // The null check on the game model must come before the lookup in its scenes; a scene whose ID
    // is not listed there is refused too.
    if (next < 0 || !velmora::GameModel::instance || !velmora::GameModel::instance->scenes.count(next)) {
        platform::trace("TransitionCode: the title card in scene " + std::to_string(Script::getCurrentScene()) +
                        " names no next scene (" + _NextScene.toString() + "); going to the title scene");
        next = TITLE_SCENE;
    }
    switchSceneWithFades(next, FADE_SECONDS, FADE_SECONDS);
}

const velmora::ClassRecord& ChapterTitleCard::record() {
    using T = ChapterTitleCard;
    static const velmora::ClassRecord& r =
        velmora::ClassInfo<T>("ChapterTitleCard")
            .base(velmora::SceneScript::record())
            .property(
                "_DateActor", [](T& self) { return self._DateActor.value(); },
                [](T& self, const Value& v) { self._DateActor = ActorHandle::of(v); }, "DateActor")
            .property(
                "_TitleActor", [](T& self) { return self._TitleActor.value(); },
                [](T& self, const Value& v) { self._TitleActor = ActorHandle::of(v); }, "TitleActor")
            .field("_TitleText_EN", &T::_TitleText_EN, "TitleText_EN")
            .field("_DateTexte_EN", &T::_DateTexte_EN, "DateTexte_EN")
            .field("_NextScene", &T::_NextScene, "NextScene")
            .field("_TitleTextFR", &T::_TitleTextFR, "TitleText_FR")
            .field("_DateTextFR", &T::_DateTextFR, "DateText_FR")
            .registerClass();
    return r;
}

}  // namespace game
