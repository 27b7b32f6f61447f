#include "scripts/common/DoubleClick.h"

#include "input/Input.h"

namespace game {

using velmora::Input;

bool DoubleClick::clicked_ = false;
double DoubleClick::clickAt_ = 0;
std::uint64_t DoubleClick::decided_ = 0;
bool DoubleClick::continued_ = false;

bool DoubleClick::continues() {
    if (Input::mousePresses == decided_) return continued_;
    decided_ = Input::mousePresses;
    const double now = Input::mousePressTime;
    // A clock that went back (a new run of the clock) continues nothing.
    continued_ = clicked_ && now >= clickAt_ && now - clickAt_ <= DOUBLE_CLICK_MS;
    if (continued_) clickAt_ = now;
    return continued_;
}

void DoubleClick::hold() {
    clicked_ = true;
    clickAt_ = Input::mousePressTime;
    // The press has acted: any other control asking about it is answered
    // that it belongs to this click (one press, one action).
    decided_ = Input::mousePresses;
    continued_ = true;
}

bool DoubleClick::press() {
    if (continues()) return false;
    hold();
    return true;
}

void DoubleClick::resetStatics() {
    clicked_ = false;
    clickAt_ = 0;
    decided_ = 0;
    continued_ = false;
}

}  // namespace game
