/*
 * Turns a music record into a Sound from its stream, loop, pan and volume settings; the argument
 * after the volume is fixed at 0.
 */
#include <algorithm>
#include <string>

#include "io/mbs/MbsRecords.h"
#include "io/readers/SoundReader.h"
#include "models/sound/Sound.h"

namespace velmora {

std::shared_ptr<Resource> SoundReader::read(MbsObject& object) const {
    auto& r = static_cast<MbsMusic&>(object);
    return std::make_shared<Sound>(r.getId(), r.getName(), r.getStream(), r.getLoop(), r.getPan(), r.getVolume(), 0,
                                   r.getAtlasID());
}

}  // namespace velmora
