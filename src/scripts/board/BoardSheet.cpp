/*
 * Resets game attributes and sound channels that carry over from the scene before.
 */
#include "scripts/board/BoardSheet.h"

#include "behavior/Script.h"
#include "scripts/common/GameTools.h"

namespace game {

void startBoardSheet() {
    using velmora::Script;
    setGame("InfectionRatio", Value(0.0));
    Script::fadeSoundOnChannel(9, 2, 0);
    for (int channel : {10, 11, 12}) Script::fadeSoundOnChannel(channel, 0.5, 0);
    // While this is false, MemorisationPhase ignores clicks.
    setGame("GamePlay", Value(false));
}

}  // namespace game
