/*
 * Turns a background record into one of two resources: a scrolling background if it has a velocity
 * on either axis, otherwise a plain image background. Both receive the same durations, parallax
 * factors and repeat flag.
 */
#include <algorithm>
#include <string>

#include "io/mbs/MbsRecords.h"
#include "io/readers/BackgroundReader.h"
#include "models/background/ImageBackground.h"

namespace velmora {

std::shared_ptr<Resource> BackgroundReader::read(MbsObject& object) const {
    auto& r = static_cast<MbsBackground&>(object);
    const double xVelocity = r.getXVelocity(), yVelocity = r.getYVelocity();
    const double px = r.getXParallaxFactor(), py = r.getYParallaxFactor();
    const bool repeats = r.getRepeats();
    std::vector<int> durations;
    // With no frames counted the durations stay empty. Otherwise the list's own length, not the
    // frame count, decides how many are read.
    if (r.getNumFrames() > 0) {
        MbsIntList& list = r.getDurations();
        for (int i = 0; i < list.length(); ++i) durations.push_back(list.readInt());
    }
    if (xVelocity != 0 || yVelocity != 0)
        return std::make_shared<ScrollingBackground>(r.getId(), r.getAtlasID(), r.getName(), durations, px, py,
                                                     repeats, xVelocity, yVelocity);
    return std::make_shared<ImageBackground>(r.getId(), r.getAtlasID(), r.getName(), durations, px, py, repeats);
}

}  // namespace velmora
