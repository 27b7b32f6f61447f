#pragma once
// One press, one action. A press that something has taken (the press that
// closes a speech bubble) acts on nothing else: no card under it turns or
// refuses the click, no hint tilts, no button answers, from the press's step
// to its release. The taker takes it in the scene's press listeners, which
// run before the actors under the pointer see the press; whatever acts on a
// press asks taken() before it acts.
#include <cstdint>

namespace game {

class TakenPress {
public:
    // The press the step sees is taken (nothing happens without a press).
    static void take();
    // Whether the press under way, or the last one, was taken.
    static bool taken();

private:
    // The taken press's number (velmora::Input::mousePresses), 0 for none:
    // press numbers start at 1 and never come back, so no reset can make an
    // old mark name a new press.
    static std::uint64_t taken_;
};

}  // namespace game
