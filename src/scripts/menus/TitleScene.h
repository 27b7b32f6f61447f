#pragma once
// The event sheet of the title scene: animated background layers, the
// language switch between the two flags, the version line, and Enter to
// start the title again.
#include <string>

#include "behavior/SceneScript.h"
#include "utils/Value.h"

namespace game {

class TitleScene : public velmora::SceneScript {
public:
    bool _play = false;
    velmora::Value _FrenchFlag;
    velmora::Value _EnglishFlag;
    double _TempNumber = 0;
    std::string _GameVersion = "v1.04b";

    void init() override;
    // Shows the language x on the flags and the language pictures, then
    // keeps it (and saves it, so that the choice outlives the run).
    void _customBlock_SetLangage(double x);

    static const velmora::ClassRecord& record();
};

}  // namespace game
