#pragma once
// Placed-actor records of a scene, and actors queued for the next scene.
#include <memory>

#include "behavior/BehaviorInstance.h"

namespace velmora {

class ActorType;

struct ActorInstance {
    int elementID = 0;
    int x = 0, y = 0;  // pixels
    double scaleX = 1, scaleY = 1;
    int layerID = -1;
    int orderInLayer = -1;  // position among the actors of its layer
    int angle = 0;          // degrees
    int groupID = 3;
    int actorID = -1;  // the actor type's ID
    bool isCustomized = false;
    std::shared_ptr<BehaviorInstanceMap> behaviorValues;  // null: the type's own
    ActorType* actorType = nullptr;
};

struct DeferredActor {
    ActorType* type = nullptr;
    double x = 0, y = 0;
    int layer = -1;
};

}  // namespace velmora
