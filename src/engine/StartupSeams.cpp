/*
 * Holds the storage of the start-up hook, which begins empty.
 */
#include "engine/StartupSeams.h"

namespace velmora {

std::function<void()> StartupSeams::loadInputConfig;

}  // namespace velmora
