#pragma once
// The event sheet of the start-up scene: restores the saved progress from
// the store "mySave" and starts the four music loops that play for the
// whole run.
//
// The store is read field by field: a value of the wrong kind is replaced by
// the game's initial value (traced), the lists of medals and scores get
// their 37 entries, and the flags of one playing session start from the
// game's values whatever the store says. A damaged store is kept aside and
// the title tells the player.
#include "behavior/SceneScript.h"

namespace game {

class StartupScene : public velmora::SceneScript {
public:
    void init() override;

    // Loads the store into the game attributes as described above.
    static void loadProgress();
    // Whether the last load found the store damaged; answered true once, so
    // that the title tells the player once.
    static bool takeDamagedStore();
    static void resetStatics();

    static const velmora::ClassRecord& record();
};

}  // namespace game
