/*
 * Records the new loading state before dispatching its event, so a listener reading this object
 * sees current values.
 */
#include "platform/LoaderInfo.h"

namespace platform {

void LoaderInfo::setProgress(std::size_t loaded, std::size_t total) {
    loaded_ = loaded;
    total_ = total;
    ProgressEvent e(loaded, total);
    dispatchEvent(e);
}

void LoaderInfo::setComplete() {
    complete_ = true;
    display::Event e(display::Event::COMPLETE);
    dispatchEvent(e);
}

}  // namespace platform
