#include "scripts/menus/ResetConfirmationScene.h"

#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "scripts/common/GameSave.h"
#include "scripts/common/GameTools.h"
#include "scripts/common/MenuTools.h"
#include "scripts/common/SceneChange.h"
#include "utils/ClassInfo.h"

namespace game {

namespace {
constexpr int TITLE_SCENE = 3;
constexpr int NEW_GAME_SCENE = 78;
constexpr std::size_t LEVEL_COUNT = 37;

// Entries 0 to 36 of the list attribute become 0, in place (a missing or
// short list is made or lengthened to 37 entries).
void clearLevels(const std::string& name) {
    Value list = velmora::Script::getGameAttribute(name);
    if (!list.isList()) {
        list = Value::list();
        setGame(name, list);
    }
    velmora::ValueList& entries = *list.asList();
    if (entries.size() < LEVEL_COUNT) entries.resize(LEVEL_COUNT);
    for (std::size_t i = 0; i < LEVEL_COUNT; ++i) entries[i] = Value(0);
}

// The progress a reset clears, kept to put back when the reset cannot be saved.
struct Progress {
    std::vector<std::pair<std::string, Value>> values;

    static Progress take() {
        Progress p;
        for (const char* name : {"DisplayedLastAchievment", "LevelNumber", "MaxHelpR", "MaxHelpV", "MedalsPerLevel",
                                 "ScorePerLevel"})
            p.values.emplace_back(name, velmora::Script::getGameAttribute(name).deepCopy());
        return p;
    }

    void restore() const {
        for (const auto& [name, value] : values) {
            Value current = velmora::Script::getGameAttribute(name);
            // Lists are shared with whoever holds them: put the entries back in place.
            if (current.isList() && value.isList())
                *current.asList() = *value.deepCopy().asList();
            else
                setGame(name, value.deepCopy());
        }
    }
};
}  // namespace

void ResetConfirmationScene::init() {
    *resetting_ = false;
    backChosen_ = false;
    setGame("GamePlay", Value(false));
    setGame("Cinematic", Value(false));
}

void ResetConfirmationScene::_customEvent_ButtonOk() {
    // The store answers in a later frame. Until then OK does nothing: a second
    // reset would keep the cleared progress as the one to put back, and its
    // answer would undo what the first one's puts back.
    if (*resetting_) return;
    // Once Back has been pressed, OK comes too late: the progress would be
    // cleared and saved while the game goes back to the title. Back's scene
    // change may still be held back by the dialog's fade-in, so its press is
    // what counts, not the change under way.
    if (backChosen_) return;
    *resetting_ = true;
    const Progress before = Progress::take();
    setGame("DisplayedLastAchievment", Value(false));
    setGame("LevelNumber", Value(0));
    setGame("MaxHelpR", Value(-1));
    setGame("MaxHelpV", Value(-1));
    _customBlock_ResetMedalsPerLevel();
    // The new game starts only once the cleared progress is in the store: a
    // quit right after the reset must not bring the old progress back.
    saveProgress([before, resetting = std::weak_ptr<bool>(resetting_)](bool saved) {
        if (saved) {
            switchSceneWithFades(NEW_GAME_SCENE, 0.5, 1);
        } else {
            before.restore();
            // The dialog stays (unless it was left meanwhile): OK may be tried again.
            if (auto flag = resetting.lock()) *flag = false;
        }
    });
}

void ResetConfirmationScene::_customEvent_ButtonBack() {
    // OK was chosen first: the dialog waits for the store, then starts the
    // new game. Going back now would leave the player on the title with the
    // progress cleared (or the new game would start after the title).
    if (*resetting_ || backChosen_) return;
    backChosen_ = true;
    switchSceneWithFades(TITLE_SCENE, 0.5, 0.5);
}

void ResetConfirmationScene::_customBlock_ResetMedalsPerLevel() {
    clearLevels("MedalsPerLevel");
    clearLevels("ScorePerLevel");
}

const velmora::ClassRecord& ResetConfirmationScene::record() {
    using Self = ResetConfirmationScene;
    static const velmora::ClassRecord& r = velmora::ClassInfo<Self>("ResetConfirmationScene")
                                               .base(SceneScript::record())
                                               .method("_customEvent_ButtonOk", &Self::_customEvent_ButtonOk)
                                               .method("_customEvent_ButtonBack", &Self::_customEvent_ButtonBack)
                                               .method("_customBlock_ResetMedalsPerLevel",
                                                       &Self::_customBlock_ResetMedalsPerLevel)
                                               .registerClass();
    return r;
}

}  // namespace game
