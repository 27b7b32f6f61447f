#pragma once
// The board's syringe gauge: a column that fills from the bottom with the
// visual score (orange) and the red-token part of it (yellow), graduation
// marks at the bronze, silver and gold targets, the medal stars beside the
// fill, the score texts once gold is reached; the stars fly to the victory
// screen, or the column drains and the stars turn into viruses.
#include <string>

#include "behavior/ActorScript.h"
#include "utils/Value.h"

namespace velmora {
class Actor;
class G;
}  // namespace velmora

namespace game {

class SyringeGauge : public velmora::ActorScript {
public:
    static constexpr int GRADUATION_TYPE = 459;
    static constexpr int STAR_TYPE = 486;
    static constexpr int ORANGE = 0xFF9900;
    static constexpr int YELLOW = 0xFFFF00;

    explicit SyringeGauge(velmora::ActorBase* actor);

    // Geometry, relative to the gauge actor's top-left corner.
    double _Jauge_X_BottomLeft = 8;
    double _JaugeXBottomRight = 24;
    double _JaugeYBottom = 165;
    double _JaugeMaxHeight = 121;
    double _StarWidth = 32;
    double _ScoreBronze = 0, _ScoreSilver = 0, _ScoreGold = 0;
    double _CalcJaugeWidth = 0;
    double _JaugeHeight = 0;
    double _YellowJaugeHeight = 0;
    double _previousJauge = 0;
    velmora::ListPtr _Stars;
    velmora::Value _NewStar;
    velmora::Value _ScoreDisplay;
    bool _ScoreDisplayed = false;
    velmora::Value _HighScoreDipslay;
    double _PreviousHighscore = 0;
    bool _DropJauge = false;
    double _tempX = 0, _tempY = 0, _TempNumber = 0, _TempNumber2 = 0;

    void init() override;

    void _customBlock_SetJaugeHeight(double score, double yellowScore);
    void _customBlock_CreateBronzeStar();
    void _customBlock_CreateSilverStar();
    void _customBlock_CreateGoldStar();
    void _customBlock_SendStarsToVictory(double x, double y);
    void _customBlock_BreakSyringeOnFailure();
    double _customBlock_GetJaugeCenterX();
    double _customBlock_GetJaugeCenterY();
    double _customBlock_GetYellowJaugeCenterY();
    void _customBlock_AddOneStar();
    velmora::Value _customBlock_CreateStarAtDistance(double distance);
    void _customBlock_PlaceGraduation(double score);
    void _customBlock_PlayStarSoundNumber(double n);
    void _customBlock_UpdateWrittenScore(double score);
    void _customBlock_TurnAllStarsIntoVirus();
    double _customBlock_ScoreToHeight(double score) const;
    void _customBlock_SetJaugeLevels(double bronze, double silver, double gold);

    // A number as the score texts write it: the shortest decimal form.
    static std::string numberText(double value);

    static const velmora::ClassRecord& record();

private:
    velmora::Actor* self() const;
    bool enabled() const;
    void draw(velmora::G& g);
    void drain();
    void placeBestBelowScore();
    // Fades the score texts out after `delayMs`.
    void fadeTextsLater(int delayMs);
    // The score texts have come up; the victory has asked them to go.
    bool textsUp_ = false;
    bool textsLeaving_ = false;
    // How long the texts stay up when they come up after the victory.
    static constexpr int READING_MS = 1500;
    // Says the message to the star of that index, if it is still there.
    void tellStar(std::size_t index, const std::string& message, const velmora::ValueList& args = {});
    void tellStarLater(double ms, std::size_t index, const std::string& message);
};

}  // namespace game
