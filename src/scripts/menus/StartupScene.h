#pragma once
// The event sheet of the start-up scene: restores the saved progress from
// the store "mySave" and starts the four music loops that play for the
// whole run.
//
// The store is read field by field: a field that cannot be read or holds a
// value of the wrong kind is skipped (traced, the game's initial value stays)
// and every other field loads; the lists of medals and scores get their 37
// entries, and the flags of one playing session start from the game's values
// whatever the store says. Only a store that cannot be read as a whole is
// kept aside; whenever something was lost, the title tells the player.
#include "behavior/SceneScript.h"

namespace game {

class StartupScene : public velmora::SceneScript {
public:
    void init() override;

    // Loads the store into the game attributes as described above.
    static void loadProgress();
    // Whether the last load found the store damaged (set aside, or a field
    // skipped); answered true once, so that the title tells the player once.
    static bool takeDamagedStore();
    static void resetStatics();

    static const velmora::ClassRecord& record();
};

}  // namespace game
