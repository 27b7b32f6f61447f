/*
 * Turns an actor type record into an ActorType. The physics fields fill a body definition, the
 * snippets give the behaviour values, and the event sheet joins those as one more behaviour before
 * everything is handed to the new resource.
 */
#include <algorithm>
#include <string>

#include "io/AttributeValues.h"
#include "io/mbs/MbsRecords.h"
#include "io/readers/ActorTypeReader.h"

namespace velmora {

std::shared_ptr<Resource> ActorTypeReader::read(MbsObject& object) const {
    auto& r = static_cast<MbsActorType&>(object);
    BodyDef def;  // static, may sleep, awake, enabled, group 3
    def.fixedRotation = r.getFixedRotation();
    const int bodyType = r.getBodyType();
    // 0 is static and 1 is kinematic; any other number, such as 2 or 7, gives a dynamic body.
    def.type = bodyType == 0 ? b2_staticBody : bodyType == 1 ? b2_kinematicBody : b2_dynamicBody;
    def.linearDamping = static_cast<float>(r.getLinearDamping());
    def.angularDamping = static_cast<float>(r.getAngularDamping());
    def.friction = static_cast<float>(r.getFriction());
    def.bounciness = static_cast<float>(r.getRestitution());
    def.mass = static_cast<float>(r.getMass());
    def.aMass = static_cast<float>(r.getInertia());
    def.enabled = true;
    // Sleeping is switched off for every type read here, whatever the definition's default.
    def.allowSleep = false;
    def.awake = true;
    def.ignoreGravity = r.getIgnoreGravity();
    def.bullet = r.getContinuous();

    ActorType::BehaviorValues values = AttributeValues::readBehaviors(r.getSnippets());
    // The type's own event sheet: attached like any behaviour, with no values.
    const int eventSnippetID = r.getEventSnippetID();
    // A negative ID means there is no event sheet, while 0 is a usable ID. The ID as text is the
    // key, so sheet 12 goes under "12".
    if (eventSnippetID >= 0)
        setBehaviorInstance(values, std::to_string(eventSnippetID), std::make_shared<BehaviorInstance>(eventSnippetID, nullptr));

    // Static and kinematic types count as ignoring gravity whatever the record says; def itself
    // keeps the stored flag.
    const bool ignoreGravity = def.ignoreGravity || def.type == b2_staticBody || def.type == b2_kinematicBody;
    return std::make_shared<ActorType>(r.getId(), r.getAtlasID(), r.getName(), r.getGroupID(), r.getSprite(),
                                       std::move(values), def, r.getPhysicsMode(), r.getAutoScale(), r.getPausable(),
                                       ignoreGravity);
}

}  // namespace velmora
