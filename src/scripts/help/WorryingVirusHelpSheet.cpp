#include "scripts/help/WorryingVirusHelpSheet.h"

#include "utils/ClassInfo.h"

namespace game {

const velmora::ClassRecord& WorryingVirusHelpSheet::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<WorryingVirusHelpSheet>("WorryingVirusHelpSheet")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .registerClass();
    return r;
}

}  // namespace game
