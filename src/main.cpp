// Process entry: start-up, and the last line of defence: any error that
// escapes is shown in the "Error" box and the process ends with -1.
#include <cstdint>
#include <exception>
#include <string>

#include "engine/ApplicationMain.h"
#include "platform/MessageBox.h"
#include "scripts/GameClasses.h"

// Ask hybrid-graphics drivers for the discrete GPU.
extern "C" {
__attribute__((visibility("default"))) std::uint32_t NvOptimusEnablement = 1;
__attribute__((visibility("default"))) std::uint32_t AmdPowerXpressRequestHighPerformance = 1;
}

int main() {
    int code = -1;
    try {
        game::registerGameClasses();
        code = velmora::ApplicationMain::main();
    } catch (const std::exception& e) {
        platform::MessageBox::showError("Error", e.what());
        code = -1;
    } catch (...) {
        platform::MessageBox::showError("Error", "unknown error");
        code = -1;
    }
    try {
        velmora::ApplicationMain::resetStatics();
    } catch (...) {
    }
    return code;
}
