#pragma once
// The queue of native-extension events: one list per kind (ads, game
// service, on-screen keyboard) until they are delivered. Nothing on this
// platform posts any; listener records wait for them.
#include <map>
#include <vector>

#include "input/event/VelmoraEvent.h"

namespace velmora {

class EventMaster {
public:
    static constexpr int TYPE_ADS = 1;
    static constexpr int TYPE_GAMECENTER = 3;
    static constexpr int TYPE_KEYBOARD = 4;

    EventMaster();
    void addAdEvent(const VelmoraEvent& event) { eventTable[TYPE_ADS].push_back(event); }
    void addGameCenterEvent(const VelmoraEvent& event) { eventTable[TYPE_GAMECENTER].push_back(event); }
    void addKeyboardEvent(const VelmoraEvent& event) { eventTable[TYPE_KEYBOARD].push_back(event); }
    // Empties every list (the lists stay).
    void clear();

    std::map<int, std::vector<VelmoraEvent>> eventTable;
};

}  // namespace velmora
