#pragma once
// The board's level progress: the number of its level, the medal the visual
// score earns during play, and on a won board the medal, best score and next
// unlocked level written into the game attributes and saved. Other
// behaviours reach it by name ("Level_Number").
#include <string>

#include "behavior/SceneScript.h"
#include "utils/Value.h"

namespace velmora {
class ClassRecord;
}

namespace game {

class LevelProgress : public velmora::SceneScript {
public:
    // Boards 0 to 36: the length of the per-level lists.
    static constexpr int LEVELS = 37;
    // The most boards a game's per-level lists may grow to.
    static constexpr int MOST_LEVELS = 10000;

    LevelProgress();

    double _LevelNumero = 0;
    velmora::Value _NEXTscene;
    double _Medal = 0;
    bool _Saved = false;
    bool _UnlockedGoldMedal = false;
    bool _NewHighScore = false;
    bool _FirstWin = false;

    void init() override;

    double _customBlock_GetLevelNumber() const { return _LevelNumero; }
    void _customBlock_CheckMedalFromScore(double score);
    void _customBlock_SetMedalLevelToGlobal();
    bool _customBlock_GetNewHighScore() const { return _NewHighScore; }
    bool _customBlock_GetUnlockedGoldMedal() const { return _UnlockedGoldMedal; }
    void _customEvent_NextScene();

    // The per-level list attribute of that name, repaired in place first: a
    // missing one or one of another kind becomes LEVELS zeros, a short one
    // is padded with zeros, an entry that is not a number becomes 0. Each
    // repair is traced with the attribute's name.
    static velmora::ListPtr progressList(const std::string& name);

    static const velmora::ClassRecord& record();

private:
    bool enabled() const;
    void saveNow();
    void switchToNextScene();
};

}  // namespace game
