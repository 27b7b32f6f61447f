/*
 * Remembers the number of the taken press, so the mark lapses when the next press is counted.
 */
#include "scripts/common/TakenPress.h"

#include "input/Input.h"

namespace game {

std::uint64_t TakenPress::taken_ = 0;

void TakenPress::take() {
    if (velmora::Input::mousePressed) taken_ = velmora::Input::mousePresses;
}

bool TakenPress::taken() { return taken_ != 0 && taken_ == velmora::Input::mousePresses; }

}  // namespace game
