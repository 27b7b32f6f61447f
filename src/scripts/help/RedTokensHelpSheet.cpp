#include "scripts/help/RedTokensHelpSheet.h"

#include "utils/ClassInfo.h"

namespace game {

const velmora::ClassRecord& RedTokensHelpSheet::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<RedTokensHelpSheet>("RedTokensHelpSheet")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .registerClass();
    return r;
}

}  // namespace game
