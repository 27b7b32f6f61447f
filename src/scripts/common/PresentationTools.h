#pragma once
// Small helpers shared by the quote, link and cinematic behaviours.
#include <string>

#include "scripts/common/GameTools.h"
#include "utils/Value.h"

namespace velmora {
class Actor;
class ActorBase;
class Script;
}  // namespace velmora

namespace game {

// A recycled or new actor of the type with its top-left corner at (x, y):
// on the scene layer of that name (a missing name is traced and the top layer
// taken), or on the front layer.
velmora::Actor* createOnLayer(int typeID, double x, double y, const std::string& layerName);
velmora::Actor* createInFront(int typeID, double x, double y);

// Opens a web page in the browser; an empty address is traced and nothing opens
// (the opener itself refuses anything but http and https).
void openAddress(const std::string& url, const std::string& who);

// Slides of the cinematics: a random opacity from low to high percent (both
// included), faded to over the given seconds; returns the percent drawn.
double flicker(velmora::Actor* actor, int lowPercent, int highPercent, double seconds);
// Tells the cinematic that a slide moved on and reads the phase it is in (null when none answers).
velmora::Value advancePhase();

}  // namespace game
