#pragma once
// Calls that start-up and the configuration make into subsystems that are
// built later. Each is empty until its subsystem sets it; an empty seam is
// skipped, so start-up runs without them.
#include <functional>

namespace velmora {

class StartupSeams {
public:
    // Input.loadInputConfig: one control per entry of Config::keys.
    static std::function<void()> loadInputConfig;

    static void callLoadInputConfig() {
        if (loadInputConfig) loadInputConfig();
    }
};

}  // namespace velmora
