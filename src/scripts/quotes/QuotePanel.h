#pragma once
// The quote panel of the level selection: jumps to a height, fades in, then
// fills its date, title and quote texts, its link button and its two share
// buttons; it stays while the mouse rests on it and hides when it leaves.
#include <optional>
#include <string>

#include "behavior/ActorScript.h"
#include "scripts/common/GameTools.h"

namespace game {

class QuotePanel : public velmora::ActorScript {
public:
    explicit QuotePanel(velmora::ActorBase* actor) : velmora::ActorScript(actor) {}

    ActorHandle _ActorDate, _ActorTitle, _ActorText, _ActorLink, _ShareTwitter, _ShareFacebook;
    double _PosX = 207, _TextX = 8, _TextY = 48, _DateY = 12, _TitleY = 30, _LinkX = 394;
    bool _Inside = false;
    std::string _TempText;
    bool _KeepShowing = false, _Appearing = false, _showing = false, _CreationlDelay = false;
    double _ApparitionTime = 0.2;
    double _ShareY = 96;

    // The quote asked last: its level (0: none) and the panel's top edge.
    double _shownLevel = 0, _shownY = 0;
    // Counts the shows: a fade-in fills the panel only if no later show took it over.
    int _shows = 0;

    void init() override;
    void ShowAchievmentAt(double level, double y);
    // A hide naming a level (a level button's exit) leaves the quote of
    // another level alone; without one (the panel's own exit) it hides any.
    void HideAchievment(std::optional<double> level = std::nullopt);
    void SetAchivementStyle(double level);

    static const velmora::ClassRecord& record();

private:
    void fill(double level);
    void clear();
};

}  // namespace game
