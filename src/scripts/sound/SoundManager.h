#pragma once
// The scene's sound manager: answers the sound events that the game's
// behaviours shout with a fixed sound on a fixed channel, mixes the layered
// music (channel 9 base, 10 to 12 brought in by the infection ratio) and
// runs the scene's special loops on channels 20 to 30.
#include <optional>
#include <string>

#include "behavior/SceneScript.h"
#include "utils/Value.h"

namespace game {

class SoundManager : public velmora::SceneScript {
public:
    bool _play = false;
    bool _StartWithoutLevelMusic = false;
    double _MusicLevel = 50;
    double _TempNumber = 0;
    velmora::ListPtr _SpecialChannels;

    SoundManager();
    void init() override;

    // Custom blocks.
    void _customBlock__PlayLoop(const velmora::Value& sound, const velmora::Value& special, const velmora::Value& volume);
    void _customBlock_FadeSpecialToLevel(const velmora::Value& special, const velmora::Value& level,
                                         const velmora::Value& seconds);
    void _customBlock_StopLoop(const velmora::Value& special);
    bool _customBlock_IsSpecialChannelOn(const velmora::Value& special) const;
    // Null for a refused special number.
    velmora::Value _customBlock_GetChannelNumberFromSpecial(const velmora::Value& special) const;

    // Custom events.
    void _customEvent_SoundClick();
    void _customEvent_SoundClickFalse();
    void _customEvent_SoundDiapositive();
    void _customEvent_SoundDiapositive2();
    void _customEvent_SoundVirusAppa();
    void _customEvent_SoundVirusDeath();
    void _customEvent_SoundCardFlip();
    void _customEvent_SoundMatchPair();
    void _customEvent_WuhanTovaki();
    void _customEvent_ButtonOk();
    void _customEvent_Victory();
    void _customEvent_Looser();
    void _customEvent_ExitScene();

    // The master volume while the pair sting plays.
    static constexpr double PAIR_DUCK = 0.6;

    static const velmora::ClassRecord& record();

private:
    // The channel of a special number: 20 + s below 10, else 30; a number
    // outside 0..31 (or not finite) is refused with a trace.
    std::optional<double> channelOf(const velmora::Value& special, const char* block) const;
    void playOnce(int soundID, int channel, double volume);
    void mixMusic();
    bool enabled() const;

    // Which pair sting last ducked the master volume: only its own end restores it.
    int duckSerial_ = 0;
};

}  // namespace game
