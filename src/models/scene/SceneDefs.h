#pragma once
// The small definition records a scene is built from: placed actors, actors
// requested for the next scene, regions, terrain regions, terrain outlines
// and joints. Immutable once read (a placed actor's group is set once).
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_polygon_shape.h>

#include "models/resource/ActorType.h"
#include "platform/display/Rectangle.h"

namespace velmora {

// One Box2D shape of a region (physics units).
using RegionShape = std::variant<b2PolygonShape, b2CircleShape>;

struct ActorInstance {
    ActorInstance() = default;
    // Stores the values and looks the actor type of actorID up among the
    // data loader's resources (building it when it is not built yet); null
    // when there is none or the resource is not an actor type.
    ActorInstance(int elementID, int x, int y, double scaleX, double scaleY, int layerID, int orderInLayer, int angle,
                  int groupID, int actorID, std::optional<ActorType::BehaviorValues> behaviorValues,
                  bool isCustomized);

    int elementID = 0;
    int x = 0, y = 0;
    double scaleX = 1, scaleY = 1;
    int layerID = 0;
    int orderInLayer = 0;
    int angle = 0;
    int groupID = 0;
    int actorID = 0;
    bool isCustomized = false;
    std::optional<ActorType::BehaviorValues> behaviorValues;  // only when customised
    ActorType* actorType = nullptr;                          // the resource registry owns it
};

struct DeferredActor {
    ActorType* type = nullptr;
    double x = 0, y = 0;
    int layer = 0;
    bool byOrder = false;  // `layer` is a layer order (0 front, 1 middle, 2 back), resolved on arrival
};

struct RegionDef {
    double x = 0, y = 0;  // pixels
    std::vector<RegionShape> shapes;
    int ID = 0;
    std::string name;
    int shapeID = 0;
    std::optional<platform::display::Rectangle> simpleBounds;  // simple physics only
    const RegionShape* shape() const { return shapes.empty() ? nullptr : &shapes.front(); }
};

struct TerrainDef {
    double x = 0, y = 0;  // physics units
    std::vector<RegionShape> shapes;
    int ID = 0;
    std::string name;
    int groupID = 0;
    int fillColor = 0;
    const RegionShape* shape() const { return shapes.empty() ? nullptr : &shapes.front(); }
};

struct Wireframe {
    double x = 0, y = 0;  // pixels
    double width = 0, height = 0;  // physics units
    std::vector<b2EdgeShape> shape;  // the closed outline
};

// A joint between two placed actors, as stored: values are not converted.
// The physics world turns it into a distance, revolute or line joint.
struct JointDef {
    enum class Kind { STICK, HINGE, SLIDING };
    Kind kind = Kind::STICK;
    int ID = 0;
    std::string name;
    int actor1 = 0, actor2 = 0;  // element IDs of the placed actors
    bool collideConnected = false;
    double frequencyHz = 0, dampingRatio = 0;  // stick
    bool enableLimit = false, enableMotor = false;
    double lower = 0, upper = 0;  // angles (hinge) or translations (sliding)
    double maxMotorTorque = 0;    // hinge
    double maxMotorForce = 0;     // sliding
    double motorSpeed = 0;
    double axisX = 0, axisY = 0;  // sliding
};

}  // namespace velmora
