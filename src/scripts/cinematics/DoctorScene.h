#pragma once
// The doctor scene that ends the campaign: when the cinematic's last caption
// is confirmed the doctor dies slowly, the city comes back, rising particles
// fill the screen while the music changes, and the game goes on to the
// quote scene; a line of text under it tells each step. Entering it unlocks
// the last level.
#include <cstddef>

#include "behavior/SceneScript.h"

namespace velmora {
class ClassRecord;
}

namespace game {

class DoctorScene : public velmora::SceneScript {
public:
    static constexpr int DOCTOR = 99, INTRO_CHARACTER = 103, PARTICLE = 428, CAPTION = 219;
    static constexpr int QUOTE_SCENE = 5, LAST_LEVEL = 37;
    static constexpr int DOCTOR_MUSIC = 424, ENDING_MUSIC = 425, CITY_MUSIC = 348;

    // The doctor's death has been started (it starts once).
    bool _EndAnimation = false;
    // The rising particles are on.
    bool _lancertovaki = false;
    double _TovakiNumber = 50;
    double _TovakiSpeed = 4;

    void init() override;
    void _customBlock_KillDoctor();
    void _customEvent_specialSceneEnding() { _customBlock_KillDoctor(); }
    void _customBlock_DoctorDead();

    static const velmora::ClassRecord& record();

private:
    bool enabled() const;
    // Fades the caption out and back in on the ending's line of that beat.
    void showEndText(std::size_t beat);
};

}  // namespace game
