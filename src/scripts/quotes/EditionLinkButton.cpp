/*
 * Registers EditionLinkButton on top of DevelopmentLogLinkButton's record; the inherited init()
 * does the work and reaches this class's address() and sheetName() through virtual calls.
 */
#include "scripts/quotes/EditionLinkButton.h"

#include "utils/ClassInfo.h"

namespace game {

const velmora::ClassRecord& EditionLinkButton::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<EditionLinkButton>("EditionLinkButton")
                                               .base(DevelopmentLogLinkButton::record())
                                               .constructor<velmora::ActorBase*>()
                                               .registerClass();
    return r;
}

}  // namespace game
