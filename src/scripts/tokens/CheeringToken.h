#pragma once
// Cheering token: the flights, bursts and evaporations of one token. It knows
// no rules; its senders create it and tell it where to go. Every motion acts
// on the token that receives the message.
#include "behavior/ActorScript.h"
#include "scripts/common/GameTools.h"

namespace game {

class CheeringToken : public velmora::ActorScript {
public:
    explicit CheeringToken(velmora::ActorBase* actor) : ActorScript(actor) {}

    double _randomGrow = 0;  // scale x 100 of the end-screen spawn
    // Declared by the token's sheet, used by none of its operations.
    ActorHandle _Syringe;
    ActorHandle _TempActor;
    velmora::ListPtr _VirusToBeKilled;
    double _TempNumber = 0;

    void init() override;

    void _customBlock_MakeRed();
    void _customBlock_MakeYellow();
    void _customBlock_SendToTarget(double x, double y);
    void _customBlock_SendTovakiToJauge();
    void _customBlock_SendToJaugeYellow();
    void _customBlock_SendTovakiToRedTovakiCount();
    void _customBlock_SendToNextLevel();
    void _customBlock_SendToScore();
    void _customBlock_EvaporateTovaki(double low, double high);
    void _customBlock_ExplodingTovaki();
    void _customBlock_SpawnOnEndScreen();

    static const velmora::ClassRecord& record();

private:
    velmora::Actor* token() const;
    // The flight to the syringe's gauge, at the height the syringe answers.
    void flyToGauge(const char* yMessage);
    // Sparks at the token's centre, then the token goes.
    void land(int sparks);
};

}  // namespace game
