/*
 * Steps through a list of captions and then ends the cinematic. After a short delay init finds the
 * caption actor and shows the first text; each _customEvent_ButtonOk then runs PrintNextText
 * again, which shows the entry at _TextIndex and raises the index. Once the list is used up, the
 * same method removes the OK buttons, fades the text out and either shouts the special ending
 * event or calls GoToNextLevel. The phase counter is independent of the captions and is changed
 * and read only through the registered blocks.
 */
#include "scripts/cinematics/CinematicSequence.h"

#include "models/actor/Actor.h"
#include "models/scene/Scene.h"
#include "platform/Trace.h"
#include "scripts/common/ActorField.h"
#include "scripts/common/PresentationTools.h"
#include "scripts/common/SceneChange.h"
#include "utils/ClassInfo.h"

namespace game {

// Both lists exist from the start; the empty French one makes captions() fall back to the English
// texts until it is filled.
CinematicSequence::CinematicSequence()
    : _TextSequence_En(Value::list({Value("Hello World")}).asList()), _TextSequenceFr(Value::list().asList()) {}

void CinematicSequence::init() {
    setGame("Cinematic", Value(true));
    velmora::Script::runLater(100, [this](velmora::TimedTask&) {
        if (!behaviorEnabled(*this)) return;
        _TextBox = ActorHandle(lastLiveActorOfType(CAPTION));
        if (!_TextBox) {
            // Without its caption actor the cinematic cannot be followed: leave for the title.
            platform::trace("Cine_Control: the scene has no caption actor (type 219); going to the title");
            switchSceneWithFades(TITLE_SCENE, 1.5, 1.5);
            return;
        }
        // The first caption needs no press. With three captions, this call shows entry 0, two
        // presses show entries 1 and 2, and the third press starts the ending.
        PrintNextText();
        if (!_CinematicSound.isNull())
            game::sayToScene("Sound_Manager", "_customBlock__PlayLoop", {_CinematicSound, Value(1.0), Value(_CinematicSoundLevel)});
    });
}

velmora::ListPtr CinematicSequence::captions() {
    Value lang = velmora::Script::getGameAttribute("Langage");
    if (!lang.isNumber() || lang.toFloat() == 0) return _TextSequence_En;
    // A null list fails the test in PrintNextText, so any other language number goes straight to
    // the ending.
    if (lang.toFloat() != 1) return nullptr;
    if (_TextSequenceFr && !_TextSequenceFr->empty()) return _TextSequenceFr;
    // captions() runs for every caption, so the flag keeps the trace to one line per cinematic.
    if (!warnedFrench_) {
        warnedFrench_ = true;
        platform::trace("Cine_Control: no French captions in scene " + velmora::Script::getCurrentSceneName() +
                        "; the English ones are shown");
    }
    return _TextSequence_En;
}

void CinematicSequence::PrintNextText() {
    velmora::ListPtr list = captions();
    // The index is a double, and the cast drops its fraction: 1.9 picks entry 1.
    const double index = static_cast<double>(static_cast<long long>(_TextIndex));
    if (list && index >= 0 && index < static_cast<double>(list->size())) {
        const Value& caption = (*list)[static_cast<std::size_t>(index)];
        say(_TextBox, "Text_Code", "_customBlock_SetText", {Value(caption.isString() ? caption.asString() : caption.toString())});
        _TextIndex += 1;
        return;
    }
    // The index stays past the end, so a further call would run the ending again; the OK buttons
    // therefore go before anything else.
    KillButtonOk();
    say(_TextBox, "Text_Code", "_customBlock_FadeTextOut");
    if (_TriggerSceneEventOnEnd)
        game::shoutToScene("_customEvent_specialSceneEnding");
    else
        GoToNextLevel();
}

void CinematicSequence::KillButtonOk() {
    for (velmora::Actor* button : liveActorsOfType(OK_BUTTON)) velmora::Script::recycleActor(button);
}

void CinematicSequence::GoToNextLevel() {
    // The exit event goes out before the target is known, so it is sent on the fallback to the
    // title as well.
    game::shoutToScene("_customEvent_ExitScene");
    auto* scene = _NextScene.isObject() ? _NextScene.objectAs<velmora::Scene>() : nullptr;
    int next = scene ? scene->ID : -1;
    if (!scene) {
        platform::trace("Cine_Control: no next scene after scene " + velmora::Script::getCurrentSceneName() +
                        "; going to the title");
        next = TITLE_SCENE;
    }
    // The lambda copies only the scene number and does not touch this object when it runs half a
    // second later.
    velmora::Script::runLater(500, [next](velmora::TimedTask&) { switchSceneWithFades(next, 1.5, 1.5); });
}

const velmora::ClassRecord& CinematicSequence::record() {
    using T = CinematicSequence;
    // Wraps a method without arguments or result in the raw method form: the arguments are ignored
    // and an empty Value is returned.
    auto none = [](void (T::*fn)()) {
        return [fn](T& self, velmora::Args) {
            (self.*fn)();
            return Value();
        };
    };
    static const velmora::ClassRecord& r =
        velmora::ClassInfo<T>("CinematicSequence")
            .base(velmora::SceneScript::record())
            .field("_NextScene", &T::_NextScene, "NextScene")
            .field("_TextSequence_En", &T::_TextSequence_En, "TextSequence_En")
            .field("_TextSequenceFr", &T::_TextSequenceFr, "TextSequence_Fr")
            .field("_TextIndex", &T::_TextIndex, "TextIndex")
            .property("_TextBox", actorGetter(&T::_TextBox), actorSetter(&T::_TextBox), "TextBox")
            .field("_phase", &T::_phase, "phase")
            .field("_CinematicSound", &T::_CinematicSound, "CinematicSound")
            .field("_CinematicSoundLevel", &T::_CinematicSoundLevel, "CinematicSoundLevel")
            .field("_TriggerSceneEventOnEnd", &T::_TriggerSceneEventOnEnd, "TriggerSpecialSceneEnding")
            .rawMethod("_customEvent_ButtonOk", none(&T::PrintNextText))
            .rawMethod("_customBlock_PrintNextText", none(&T::PrintNextText))
            .rawMethod("_customBlock_IncrementPhase",
                       [](T& self, velmora::Args) {
                           self._phase += 1;
                           return Value();
                       })
            .rawMethod("_customBlock_GetPhase", [](T& self, velmora::Args) { return Value(self._phase); })
            .rawMethod("_customBlock_KillButtonOk", none(&T::KillButtonOk))
            .rawMethod("_customBlock_GoToNextLevel", none(&T::GoToNextLevel))
            .registerClass();
    return r;
}

}  // namespace game
