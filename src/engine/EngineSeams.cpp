#include "engine/EngineSeams.h"

namespace velmora {

std::function<void()> EngineSeams::inputEnable;
std::function<void(const std::string&, const std::vector<int>&)> EngineSeams::inputDefine;
std::function<void()> EngineSeams::inputUpdate;
std::function<MouseState()> EngineSeams::mouse;
std::function<bool(const std::string&)> EngineSeams::inputPressed;
std::function<bool(const std::string&)> EngineSeams::inputReleased;

void EngineSeams::resetStatics() {
    inputEnable = nullptr;
    inputDefine = nullptr;
    inputUpdate = nullptr;
    mouse = nullptr;
    inputPressed = nullptr;
    inputReleased = nullptr;
}

}  // namespace velmora
