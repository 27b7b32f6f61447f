#include "fuzz/MbsFuzzBody.h"

#include <vector>

#include "io/mbs/MbsError.h"
#include "io/mbs/MbsReader.h"
#include "io/mbs/MbsRecords.h"
#include "io/mbs/Typedefs.h"
#include "mbs/MbsDump.h"

namespace mbsfuzz {

void exerciseReader(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    for (bool initStrings : {true, false}) {
        velmora::MbsReader reader(&velmora::Typedefs::get(), false, initStrings);
        try {
            (void)reader.canRead(bytes);
            reader.readData(bytes, "fuzz.mbs");
            (void)tools::dumpMbs(reader).dump();
        } catch (const velmora::MbsError&) {
        }
    }
}

}  // namespace mbsfuzz
