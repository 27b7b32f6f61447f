#pragma once
// A medal star of the syringe gauge: invisible until it is created with the
// look of its medal, it climbs with the gauge's fill, turns silver or gold
// as better medals come, and becomes a virus after a lost board.
#include "behavior/ActorScript.h"

namespace game {

class MedalStar : public velmora::ActorScript {
public:
    // Its slow turn, in radians per second (2 degrees).
    static constexpr double TURN = 0.03490658503988556;
    // Its climbing speed (upwards).
    static constexpr double CLIMB = -10;

    explicit MedalStar(velmora::ActorBase* actor) : ActorScript(actor) {}

    bool _created = false;
    bool _YChanged = false;
    double _YTarget = 0;
    bool _IsVirus = false;
    bool _StopClimbig = false;

    void init() override;
    void _customBlock_SetNewYTarget(double y);
    void _customBlock_StopClimbing() { _StopClimbig = true; }
    void _customBlock_CreateAsBronze();
    void _customBlock_CreateAsSilver();
    void _customBlock_CreateAsGold();
    void _customBlock_TurnToSilver();
    void _customBlock_TurnToGold();
    void _customBlock_TurnToVirus();

    // The star's look for an infection type (0 to 4; any other value: the first).
    static const char* virusLook(double infectionType);

    static const velmora::ClassRecord& record();

private:
    void update();
    void create(const char* look, double first, double second);
    void turnTo(const char* look, double first);
};

}  // namespace game
