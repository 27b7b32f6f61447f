#pragma once
// The common part of a help page's controls (the arrows and the close
// button): the page it belongs to, whether it still answers the mouse, and
// its growth under the mouse.
#include "behavior/ActorScript.h"
#include "utils/ClassRecord.h"

namespace game {

class HelpControl : public velmora::ActorScript {
public:
    explicit HelpControl(velmora::ActorBase* actor) : ActorScript(actor) {}

    velmora::Value _HelpDisplay;
    bool _Activated = true;

    void init() override;

    void _customBlock_LinkToHelpDisplay(const velmora::Value& page) { _HelpDisplay = page; }
    // The page, while its actor lives (null otherwise).
    velmora::Value _customBlock_GetHelpDisplay() const;
    bool _customBlock_IsActivated() const { return _Activated; }
    void _customBlock_Discativate();
    void _customBlock_HalfActivate();

    static const velmora::ClassRecord& record();

private:
    bool enabled() const;
    // Grows to `first` in 0.1 s, then 100 ms later to `second`.
    void pulse(double first, double second);
};

}  // namespace game
