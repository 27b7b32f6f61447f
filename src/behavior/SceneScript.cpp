/*
 * Registers the class once, on first use, chained to the record of Script.
 */
#include "behavior/SceneScript.h"

#include "utils/ClassInfo.h"

namespace velmora {

const ClassRecord& SceneScript::record() {
    static const ClassRecord& r = ClassInfo<SceneScript>("SceneScript").base(Script::record()).registerClass();
    return r;
}

}  // namespace velmora
