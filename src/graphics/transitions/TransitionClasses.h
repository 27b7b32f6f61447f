#pragma once
// The by-name records of the scene transitions, so that scripts and game
// data can create them by class name:
//   "Transition" (duration)
//   "BlindsTransition" (direction, duration, numBlinds = 10, color)
//   "BubblesTransition" (direction, duration, numBubbles = 50, color)
//   "CircleTransition" (direction, duration, color)
//   "PixelizeTransition" (duration, beginPixelSize, endPixelSize)
//   "RectangleTransition" (direction, duration, color)
//   "SlideTransition" (duration, direction): pictures the running engine's
//     scene layers and colour layer (display objects are no script values)
// A missing or null color is opaque black (0xFF000000). Every record has the
// base's fields (duration, direction, active, complete) and operations
// (start, cleanup, update, stop, reset, deactivate, isActive, isComplete,
// getDuration). Calling this again does nothing.
namespace velmora {

void registerTransitionClasses();

}  // namespace velmora
