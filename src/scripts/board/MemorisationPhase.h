#pragma once
// The memorisation phase: every card is shown face up in succession for the
// level's display time, then turned face down; a click during the phase,
// once every card is face up, hides the cards early. Card clicks wait for the
// phase to end.
#include <memory>
#include <vector>

#include "behavior/SceneScript.h"
#include "utils/Value.h"

namespace velmora {
class ClassRecord;
class TimedTask;
}  // namespace velmora

namespace game {

class MemorisationPhase : public velmora::SceneScript {
public:
    bool _InAnimation = false;
    bool _HidingEarlier = false;
    double _IterationNumber = 0;
    double _IterationNumber2 = 0;
    double _TempSuccession = 0;
    double _TempStyle = 0;
    double _TempNumber = 0;
    double _TempNumber2 = 0;

    void init() override;

    void _customBlock_ShowCards(double succession, double duration, double style);
    bool _customBlock_CanPlay_Show() const { return !_InAnimation; }
    double _customBlock_ShowCardTypes(const velmora::Value& type, double succession, double duration, double start);
    void _customBlock_HideCards(double succession, double style);
    double _customBlock_HideCardTypes(const velmora::Value& type, double succession, double start);

    static const velmora::ClassRecord& record();

    // The card actor types a show style turns face up, in order: none for a
    // board that shows no card, the home cards alone, or every card.
    static std::vector<int> shownCardTypes(double style);

private:
    bool enabled() const;
    void endPhase();
    // The show's tasks still to come (card shows and the phase's end): an
    // early hide cancels them, so no card turns up again after it.
    std::vector<std::weak_ptr<velmora::TimedTask>> pending_;
    // Every card of the show is face up: from then on a press may hide them.
    bool cardsUp_ = false;
    // The press under way began once the cards were up.
    bool pressCounts_ = false;
};

}  // namespace game
