#pragma once
// Card_Hint: the hints a card gives. Its back shows the worst health among
// the cards of the other side whose characters share its shape, and holding
// a press on it tilts those cards (or, for a face-up sick card, the other
// sick cards) until the press ends.
#include <cstdint>
#include <memory>

#include "behavior/ActorScript.h"
#include "scripts/common/GameTools.h"

namespace velmora {
class TimedTask;
}

namespace game {

class CardHint : public velmora::ActorScript {
public:
    explicit CardHint(velmora::ActorBase* actor) : ActorScript(actor) {}

    // How long a press is held before the hint shows (ms).
    static constexpr int HOLD_MS = 300;

    velmora::ListPtr _SimilarShapeList;
    bool _ShowingHint = false;
    bool _CardBeingPressed = false;
    double _HasHintType = 0;  // 0 none, 1 green, 2 yellow, 3 red
    velmora::ListPtr _OtherSickList;
    bool _HasSickToShow = false;
    velmora::ListPtr _ListShown;
    double _CardStatus = -1;

    void init() override;
    void updateHints();
    void setVersoAnimation();
    void releaseHints();
    void addToSimilarShapeList();
    void addToOtherSickList();
    bool cardShareShape(const Value& card);
    bool cardOppositeTypeAndGroup(const Value& card) const;
    // Tilts this card (degrees) as another card's hint asks.
    void tilt(double degrees);

    static const velmora::ClassRecord& record();

private:
    void onPress(int state);
    void onLeave(int state);
    void showHint();

    std::weak_ptr<velmora::TimedTask> hold_;
    std::uint64_t press_ = 0;  // the press held on the card, while it is held
};

}  // namespace game
