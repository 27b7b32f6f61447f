#pragma once
// The end of a board, played when the board's hub shouts its result: on a
// victory the medal and score are written, tokens fly to the end-of-level
// button, fireworks burst, the medal stars move to the victory screen, the
// title and score appear and a new gold medal brings its quote's banner; on
// a defeat the screen shakes, the gauge breaks and the retry button pulses.
// The result goes to the board's buttons through the game attribute "Etat".
#include "behavior/SceneScript.h"

namespace velmora {
class ClassRecord;
}

namespace game {

class BoardEnding : public velmora::SceneScript {
public:
    static constexpr int RETRY = 161, TOKEN = 201, FIREWORK = 447, PICTURE = 450, GAUGE = 453, TEXT = 537,
                         BANNER = 722, SOUND = 615, SOUND_CHANNEL = 18;
    static constexpr int TOKENS = 12, BURSTS = 5, PARTICLES = 25;

    // The centre of the current fireworks burst.
    double _artifice1x = 0, _artifice1y = 0;
    // The board's result was played (a second result changes nothing).
    bool _Ended = false;
    // The quote's banner is due (1.5 s after the end texts), and was shown
    // (a new gold medal brings it once).
    bool _BannerDue = false, _BannerShown = false;

    void init() override;
    void _customEvent_Victory();
    void _customEvent_Looser();
    // The level's first gold was written (a token may bring it after the end texts).
    void _customEvent_GoldMedalUnlocked();

    static const velmora::ClassRecord& record();

private:
    bool endOnce(const char* result);
    void endTexts();
    void showBanner();
};

}  // namespace game
