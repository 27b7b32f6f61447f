#pragma once
// Ends a game that a test or benchmark ran through ApplicationMain: the
// application, engine, root view, configuration, data, seams, scripts,
// tweens, sound hooks, registered assets and the injected clock are all
// reset, so that the next game starts from nothing.

namespace velmora::testing {

void resetGameStatics();

}  // namespace velmora::testing
