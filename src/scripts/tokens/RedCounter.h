#pragma once
// Red counter: holds the red protection tokens of a board, shows their count
// beside itself, takes one in with a pop, and spends ⌊√count⌋ of them on a
// miss (with none left the miss resets the player's token sequence).
#include <memory>
#include <string>

#include "behavior/ActorScript.h"
#include "scripts/common/GameTools.h"

namespace game {

class RedCounter : public velmora::ActorScript {
public:
    explicit RedCounter(velmora::ActorBase* actor) : ActorScript(actor) {}

    ActorHandle _TextCount;
    double _RedTovakiCount = 0;
    double _TempNumber = 0;  // index of the spending loop
    bool _FirstFailure = false;  // declared by the sheet, used by none of its operations

    void init() override;

    void _customBlock_AddOneRedTovaki();
    void _customBlock_DecreaseRedTovaki();
    void _customBlock_LooseOneTovaki();
    void _customBlock_SendRedTovakisToJauge();
    void _customBlock_UpdateCountText();
    double _customBlock_GetRedProtectionTovakiCount() const { return _RedTovakiCount; }

    // "x " and the count as a whole number.
    static std::string countText(double count);

    static const velmora::ClassRecord& record();

private:
    velmora::Actor* counter() const;
    // A token at the counter's centre on the tokens' layer, red.
    velmora::Actor* redToken() const;
};

}  // namespace game
