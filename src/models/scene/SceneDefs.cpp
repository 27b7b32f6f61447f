/*
 * Builds a placed actor from plain values and resolves its actor type by ID.
 */
#include "models/scene/SceneDefs.h"

#include <utility>

#include "io/Data.h"

namespace velmora {

// The cast gives null both for a missing resource and for one of another type, so actorType must
// be tested before use, as Scene::readActorInstance does.
ActorInstance::ActorInstance(int elementID_, int x_, int y_, double scaleX_, double scaleY_, int layerID_,
                             int orderInLayer_, int angle_, int groupID_, int actorID_,
                             std::optional<ActorType::BehaviorValues> behaviorValues_, bool isCustomized_)
    : elementID(elementID_),
      x(x_),
      y(y_),
      scaleX(scaleX_),
      scaleY(scaleY_),
      layerID(layerID_),
      orderInLayer(orderInLayer_),
      angle(angle_),
      groupID(groupID_),
      actorID(actorID_),
      isCustomized(isCustomized_),
      behaviorValues(std::move(behaviorValues_)),
      actorType(dynamic_cast<ActorType*>(Data::resource(actorID_))) {}

}  // namespace velmora
