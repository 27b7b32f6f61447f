/*
 * Turns a font record into a Font from its IDs and name, with the last argument fixed at false.
 */
#include <algorithm>
#include <string>

#include "io/mbs/MbsRecords.h"
#include "io/readers/FontReader.h"
#include "models/resource/Font.h"

namespace velmora {

std::shared_ptr<Resource> FontReader::read(MbsObject& object) const {
    auto& r = static_cast<MbsFont&>(object);
    return std::make_shared<Font>(r.getId(), r.getAtlasID(), r.getName(), false);
}

}  // namespace velmora
