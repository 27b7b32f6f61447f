/*
 * Turns a scene's record file and tile file into the content of a Scene. load() opens both files,
 * and its overload fills the fields in a fixed order: sizes first, then actors, joints, regions,
 * outlines, tile layers and finally the layers that use them. Damaged single entries such as an
 * actor, a joint or a region are traced and left out, while an exception drops the loaded content
 * and goes on to the caller. Regions and terrain regions share readRegionShape, which hands its
 * result over through the work fields shapeList, currW and currH, so they must be read one at a
 * time.
 */
#include "models/scene/Scene.h"

#include <cmath>
#include <span>
#include <stdexcept>

#include "engine/Engine.h"
#include "graphics/BlendModes.h"
#include "io/AttributeValues.h"
#include "io/Data.h"
#include "io/mbs/MbsReader.h"
#include "io/mbs/MbsRecords.h"
#include "io/mbs/Typedefs.h"
#include "io/readers/ShapeReader.h"
#include "physics/ShapeFactory.h"
#include "models/GameModel.h"
#include "models/resource/AssetSource.h"
#include "models/scene/BackgroundLayer.h"
#include "models/scene/Layer.h"
#include "models/scene/ScnReader.h"
#include "models/scene/TileLayer.h"
#include "platform/Trace.h"
#include "utils/PolyDecompBayazit.h"

namespace velmora {

Scene::Scene(int ID_, std::string name_) : ID(ID_), name(std::move(name_)) {}

// Only the record file is required. When the tile file is missing, a null pointer goes on to the
// overload, which then builds the scene without stored tiles.
void Scene::load() {
    const std::string path = recordPath();
    AssetSource::Bytes bytes = Data::assets().bytes(path);
    if (!bytes) throw std::runtime_error(path + ": scene " + std::to_string(ID) + " (" + name + ") has no record file");
    MbsReader reader(&Typedefs::get(), false, true);
    reader.readData(std::span<const std::uint8_t>(*bytes), path);
    MbsScene record = reader.getRoot().as<MbsScene>();
    AssetSource::Bytes tiles = Data::assets().bytes(tilePath());
    load(record, tiles.get());
}

// Starts from an empty scene, so entering a scene again does not mix old content with new. The
// loaded flag is set as the last step, after every reader has returned without throwing.
void Scene::load(MbsScene& record, const std::vector<std::uint8_t>* tileBytes) {
    unload();
    try {
        const int depth = record.getDepth();
        sceneWidth = record.getWidth();
        sceneHeight = record.getHeight();
        tileWidth = record.getTileWidth();
        tileHeight = record.getTileHeight();
        gravityX = record.getGravityX();
        gravityY = record.getGravityY();
        // The tile size divides the scene into cells: refuse 0 before anything
        // is built, naming the record file the sizes come from.
        const SceneGeometry geometry{sceneWidth, sceneHeight, tileWidth, tileHeight};
        // Must follow the four size fields above and precede the layer readers, which build their
        // own geometry from those same fields.
        geometry.check(recordPath());

        readActors(record.getActorInstances());
        behaviorValues = AttributeValues::readBehaviors(record.getSnippets());
        // An ID of -1 or below means there is no sheet; 0 counts as a real ID. This has to come
        // after behaviorValues is assigned above, or that assignment would wipe the sheet's entry
        // out again.
        if (record.getEventSnippetID() > -1) {
            // The scene's own event sheet: attached like any behaviour, with no values.
            const int sheet = record.getEventSnippetID();
            auto instance = std::make_shared<BehaviorInstance>(sheet, nullptr);
            setBehaviorInstance(behaviorValues, std::to_string(sheet), std::move(instance));
        }
        // Needs the actors map filled: readJoints drops a joint whose actors are not in it.
        readJoints(record.getJoints());
        readRegions(record.getRegions());
        readTerrainRegions(record.getTerrainRegions());
        readWireframes(record.getTerrain());

        // The tile layers come first because readAllLayers matches them to the interactive layers
        // by ID.
        auto tileLayers = readRawLayers(tileBytes, depth);
        readAllLayers(record.getLayers(), tileLayers);

        retainsAtlases = record.getRetainAtlases();
        // With retained atlases the list stays empty and the record's members are not looked at.
        atlases = retainsAtlases ? std::vector<int>{} : readAtlases(record.getAtlasMembers());
        loaded = true;
    } catch (...) {
        // Clears what was read before the failure, then passes the same exception on.
        unload();
        throw;
    }
}

// Runs at the start of a load, after a failed one and when the scene is left to drop its content.
// animatedTiles holds plain pointers, so it is emptied together with the layers.
void Scene::unload() {
    colorBackground.reset();
    layers.clear();
    actors.clear();
    behaviorValues.clear();
    wireframes.clear();
    joints.clear();
    regions.clear();
    terrainRegions.clear();
    animatedTiles.clear();
    loaded = false;
}

void Scene::readActors(MbsList<MbsActorInstance>& list) {
    // Actors are keyed by element ID, so a second record with the same ID replaces the first.
    for (int i = 0, n = list.length(); i < n; ++i)
        if (auto a = readActorInstance(list.getNextObject())) actors.insert_or_assign(a->elementID, std::move(*a));
}

// Reads one record, checks its numbers, then lets the ActorInstance constructor look up the actor
// type. The angle is cut to less than one turn and loses its fraction: 765.5 becomes 45.5 and then
// 45, and -450 becomes -90, since fmod keeps the sign.
std::optional<ActorInstance> Scene::readActorInstance(MbsActorInstance& r) {
    const int elementID = r.getAid();
    double scaleX = r.getScaleX(), scaleY = r.getScaleY();
    const double angle = r.getAngle();
    // Has to come before the angle is converted below: the fmod of an infinite angle is NaN, and
    // converting NaN to an int is undefined.
    if (!std::isfinite(scaleX) || !std::isfinite(scaleY) || !std::isfinite(angle)) {
        platform::trace("Scene " + std::to_string(ID) + ": placed actor " + std::to_string(elementID) +
                        " has a position, scale or angle that is not a finite number; dropped");
        return std::nullopt;
    }
    const bool customized = r.getCustomized();
    // Stays without a value for an actor that is not customized, which is different from a
    // customized actor with an empty set.
    std::optional<ActorType::BehaviorValues> values;
    if (customized) values = AttributeValues::readBehaviors(r.getSnippets());
    // A zero in either direction resets both: (0, 2) becomes (1, 1), not (1, 2).
    if (scaleX == 0 || scaleY == 0) scaleX = scaleY = 1;
    // Whole turns change nothing, and the rest of the angle fits an int.
    ActorInstance a(elementID, r.getX(), r.getY(), scaleX, scaleY, r.getZ(), r.getOrderInLayer(),
                    static_cast<int>(std::fmod(angle, 360.0)), r.getGroupID(), r.getId(), std::move(values),
                    customized);
    // The type is null when the ID names no resource or a resource of another kind.
    if (!a.actorType) {
        platform::trace("Scene " + std::to_string(ID) + ": placed actor " + std::to_string(a.elementID) +
                        " names actor type " + std::to_string(a.actorID) + ", which does not exist; dropped");
        return std::nullopt;
    }
    // The actor type's group replaces the one stored in the record.
    a.groupID = a.actorType->groupID;
    return a;
}

void Scene::readJoints(MbsDynamicList& list) {
    for (int i = 0, n = list.length(); i < n; ++i) {
        // Reading moves the list on to its next object, so it happens before any of the skips
        // below.
        MbsDynamic value = list.readObject();
        std::optional<JointDef> j = readJoint(value);
        // readJoint has already traced the reason.
        if (!j) continue;
        // A joint needs both of its bodies: one whose placed actors are missing is dropped.
        // Hinge and sliding joints may hold their first actor to the ground (-1).
        const bool toGround = j->actor2 == -1 && j->kind != JointDef::Kind::STICK;
        // For example, a hinge with actors 4 and -1 needs only actor 4, while a stick joint with
        // the same pair is dropped unless an actor with ID -1 is placed.
        if (!actors.contains(j->actor1) || (!toGround && !actors.contains(j->actor2))) {
            platform::trace("Scene " + std::to_string(ID) + ": joint " + std::to_string(j->ID) + " joins actors " +
                            std::to_string(j->actor1) + " and " + std::to_string(j->actor2) +
                            ", which are not both placed; dropped");
            continue;
        }
        joints.insert_or_assign(j->ID, std::move(*j));
    }
}

namespace {

// The name of a dynamic value's type, as a trace names it.
std::string typeName(const MbsDynamic& value) {
    // Null and list values are told apart first, and type() is still tested below because it may
    // be null.
    if (value.isNull()) return "null";
    if (value.isList()) return "list";
    return value.type() ? value.type()->getName() : "null";
}

}  // namespace

// Finds the record's joint type and copies the fields that type has; the others keep the defaults
// of JointDef. Values are copied as stored, with no unit conversion, and whether the two actors
// exist is checked by readJoints afterwards.
std::optional<JointDef> Scene::readJoint(const MbsDynamic& value) {
    JointDef j;
    // Both lambdas write into j by reference, so they fill the same definition that is returned at
    // the end.
    auto common = [&j](MbsJoint& r) {
        j.ID = r.getId();
        j.name = r.getName();
        j.actor1 = r.getActor1();
        j.actor2 = r.getActor2();
        j.collideConnected = r.getCollide();
    };
    // Hinges and sliding joints both carry a range and a motor.
    auto limitAndMotor = [&j](auto& r) {
        // The parameter is generic because the same getters are called on two different record
        // types.
        j.enableLimit = r.getLimit();
        j.enableMotor = r.getMotor();
        j.lower = r.getLower();
        j.upper = r.getUpper();
        j.motorSpeed = r.getSpeed();
    };
    if (value.is<MbsStickJoint>()) {
        auto r = value.as<MbsStickJoint>();
        common(r);
        j.kind = JointDef::Kind::STICK;
        j.frequencyHz = r.getFrequency();
        j.dampingRatio = r.getDamping();
    } else if (value.is<MbsHingeJoint>()) {
        auto r = value.as<MbsHingeJoint>();
        common(r);
        limitAndMotor(r);
        j.kind = JointDef::Kind::HINGE;
        j.maxMotorTorque = r.getTorque();
    } else if (value.is<MbsSlidingJoint>()) {
        auto r = value.as<MbsSlidingJoint>();
        common(r);
        limitAndMotor(r);
        j.kind = JointDef::Kind::SLIDING;
        j.maxMotorForce = r.getForce();
        j.axisX = r.getX();
        j.axisY = r.getY();
    } else {
        platform::trace("Error: unsuppported joint type:" + typeName(value));
        return std::nullopt;
    }
    return j;
}

// Leaves the shapes in shapeList and reports a circle through circleRadius. A polygon sets currW
// and currH instead; a circle leaves them at the values of an earlier polygon, so the caller must
// look at circleRadius first. With physics false it stops once the size is known and makes no
// shapes. A true result does not promise a shape: a point circle, or a polygon without usable
// pieces, returns true with shapeList empty.
bool Scene::readRegionShape(MbsRegion& r, const std::string& what, bool physics, std::optional<double>& circleRadius) {
    // Both results are reset first, so that nothing of the region read before leaks into this one.
    shapeList.clear();
    circleRadius.reset();
    MbsDynamic shape = r.getShape();
    if (shape.is<MbsPolyRegion>()) {
        auto poly = shape.as<MbsPolyRegion>();
        // Set before the early return because readRegion builds the simple physics box from them,
        // and before the pieces are added because addPolygonPiece passes them on.
        currW = poly.getWidth();
        currH = poly.getHeight();
        if (!physics) return true;
        // Box2D polygons must be convex, so the outline is split into convex pieces and each is
        // added on its own. One region can therefore end up with several shapes.
        PolyDecompBayazit outline(ShapeReader::readPoints(poly.getPoints()));
        std::vector<PolyDecompBayazit> pieces;
        if (!outline.points.empty()) outline.decompose(pieces);
        for (const auto& piece : pieces) addPolygonPiece(piece, what);
        return true;
    }
    if (shape.is<MbsCircle>()) {
        const double radius = shape.as<MbsCircle>().getRadius();
        // A circle of radius 0 is a point: kept in simple physics (its box is
        // empty); a negative or non-finite radius is damaged data.
        if (!std::isfinite(radius) || radius < 0) {
            platform::trace("Shape refused (" + what + "): a circle's radius " + std::to_string(radius) +
                            " is negative or not a finite number");
            return false;
        }
        circleRadius = radius;
        if (!physics) return true;
        // A point (a spawn point, a trigger at a spot): Box2D has no circle
        // of radius 0 that anything could touch, so the region is kept
        // without a fixture, as a 0 x 0 box is, and is still found by its ID.
        if (radius == 0) return true;
        // The circle is centred on the region's own origin, and its radius is converted from
        // pixels to physics units.
        auto c = ShapeFactory::circle(b2Vec2(0, 0), static_cast<float>(ShapeReader::toPhysicalUnits(radius)), what);
        // A circle the factory refuses makes the whole region count as having no shape.
        if (!c) return false;
        shapeList.emplace_back(*c);
        return true;
    }
    platform::trace("Shape refused (" + what + "): " + shape.describe() + " is not a polygon region or a circle");
    return false;
}

// Traces one convex piece and appends the polygons made from it to shapeList. currW and currH must
// already hold the size of the polygon the piece belongs to.
void Scene::addPolygonPiece(const PolyDecompBayazit& piece, const std::string& what) {
    std::string text = "[";
    // The separator goes before every point but the first, giving "[a,b,c]".
    for (size_t k = 0; k < piece.points.size(); ++k) text += (k ? "," : "") + piece.points[k].toString();
    platform::trace("THE POLY: " + text + "]");
    platform::trace(std::to_string(currW) + ", " + std::to_string(currH));
    auto result = ShapeReader::createPolygon("MbsPolyRegion", piece.points, currW, currH, what);
    // The result is a variant, and a single piece may give several polygons. Any other alternative
    // adds nothing, and the remaining pieces are still tried.
    if (auto* pieces = std::get_if<ShapeReader::Polygon>(&result))
        for (auto& p : *pieces) shapeList.emplace_back(p);
}

// Differs from addPolygonTerrain only in the label passed along for messages.
void Scene::addPolygonRegion(const PolyDecompBayazit& piece) { addPolygonPiece(piece, "region"); }

void Scene::addPolygonTerrain(const PolyDecompBayazit& piece) { addPolygonPiece(piece, "terrain region"); }

void Scene::readRegions(MbsList<MbsRegion>& list) {
    for (int i = 0, n = list.length(); i < n; ++i)
        if (auto d = readRegion(list.getNextObject())) regions.insert_or_assign(d->ID, std::move(*d));
}

// The position stays in pixels here, unlike that of a terrain region.
std::optional<RegionDef> Scene::readRegion(MbsRegion& r) {
    RegionDef d;
    d.ID = r.getId();
    d.name = r.getName();
    d.x = r.getX();
    d.y = r.getY();
    std::optional<double> radius;
    if (!readRegionShape(r, "region " + d.name, !Engine::NO_PHYSICS, radius)) {
        platform::trace("Scene " + std::to_string(ID) + ": region " + std::to_string(d.ID) + " has no shape; dropped");
        return std::nullopt;
    }
    // Copied rather than moved out; shapeList is cleared when the next region is read.
    d.shapes = shapeList;
    if (Engine::NO_PHYSICS) {
        // A circle's box is its diameter, kept whole (radius 10.25: 20.5).
        if (radius) d.simpleBounds = platform::display::Rectangle(0, 0, *radius * 2, *radius * 2);
        else d.simpleBounds = platform::display::Rectangle(0, 0, currW, currH);
    }
    return d;
}

void Scene::readTerrainRegions(MbsList<MbsTerrainRegion>& list) {
    for (int i = 0, n = list.length(); i < n; ++i)
        if (auto d = readTerrainRegion(list.getNextObject())) terrainRegions.insert_or_assign(d->ID, std::move(*d));
}

// Works like readRegion, but converts the position to physics units at once and makes no simple
// physics box.
std::optional<TerrainDef> Scene::readTerrainRegion(MbsTerrainRegion& r) {
    TerrainDef d;
    d.ID = r.getId();
    d.name = r.getName();
    d.groupID = r.getGroupID();
    d.x = ShapeReader::toPhysicalUnits(r.getX());
    d.y = ShapeReader::toPhysicalUnits(r.getY());
    d.fillColor = r.getColor();
    std::optional<double> radius;
    // Terrain regions always get shapes, whatever the physics mode.
    if (!readRegionShape(r, "terrain region " + d.name, true, radius)) {
        platform::trace("Scene " + std::to_string(ID) + ": terrain region " + std::to_string(d.ID) +
                        " has no shape; dropped");
        return std::nullopt;
    }
    // As in readRegion, a copy, because the next terrain region reuses shapeList.
    d.shapes = shapeList;
    return d;
}

void Scene::readWireframes(MbsList<MbsWireframe>& list) {
    // Simple physics keeps no terrain outlines, so the list is left unread.
    if (Engine::NO_PHYSICS) return;
    for (int i = 0, n = list.length(); i < n; ++i) {
        MbsWireframe& r = list.getNextObject();
        Wireframe w;
        MbsPoint& p = r.getPosition();
        w.x = p.getX();
        w.y = p.getY();
        auto result = ShapeReader::createPolygon("MbsWireframe", ShapeReader::readPoints(r.getPoints()), 0, 0,
                                                 "terrain outline");
        // If the result is not an outline, the entry is still appended, with its position, no
        // edges and a size of 0 x 0.
        if (auto* outline = std::get_if<ShapeReader::TerrainOutline>(&result)) {
            w.shape = std::move(outline->edges);
            w.width = outline->width;
            w.height = outline->height;
        }
        wireframes.push_back(std::move(w));
    }
}

// Keeps the order of the record and does not remove duplicates. Each ID has three outcomes:
// unknown atlases are traced and left out, all-scenes atlases are left out silently, and the rest
// are returned.
std::vector<int> Scene::readAtlases(MbsIntList& members) {
    std::vector<int> out;
    for (int i = 0, n = members.length(); i < n; ++i) {
        const int atlasID = members.readInt();
        // Empty means the atlas was not found, which is kept apart from a found atlas whose flag
        // is false. Without a game model every ID counts as not found.
        std::optional<bool> all;
        if (GameModel::instance) {
            auto it = GameModel::instance->atlases.find(atlasID);
            if (it != GameModel::instance->atlases.end()) all = it->second.allScenes;
        }
        if (!all) {
            platform::trace("Scene " + std::to_string(ID) + ": atlas " + std::to_string(atlasID) +
                            " is not in the game model; left out");
        } else if (!*all) {
            out.push_back(atlasID);
        }
    }
    return out;
}

// Relies on the size fields being set already, as load does before calling it. The reader does the
// parsing; this adds the link from each layer back to its scene.
std::map<int, std::shared_ptr<TileLayer>> Scene::readRawLayers(const std::vector<std::uint8_t>* bytes, int depth) {
    const SceneGeometry geometry{sceneWidth, sceneHeight, tileWidth, tileHeight};
    auto tileLayers = ScnReader::readRawLayers(bytes, depth, geometry, tilePath(), animatedTiles);
    for (auto& [id, layer] : tileLayers) layer->scene = this;
    return tileLayers;
}

// The single-block counterpart of readRawLayers, with the same geometry, the same animatedTiles
// list and the same link back to the scene.
std::shared_ptr<TileLayer> Scene::readRawLayer(ScnCursor& bytes, int size) {
    const SceneGeometry geometry{sceneWidth, sceneHeight, tileWidth, tileHeight};
    auto layer = ScnReader::readRawLayer(bytes, size, geometry, tilePath(), animatedTiles);
    layer->scene = this;
    return layer;
}

// A null result tells readAllLayers that the record is something else and should be tried as a
// layer.
std::shared_ptr<ColorBackground> Scene::readColorBackground(const MbsDynamic& value) {
    if (value.is<MbsColorBackground>()) return std::make_shared<ColorBackground>(value.as<MbsColorBackground>().getColor());
    if (value.is<MbsGradientBackground>()) {
        auto g = value.as<MbsGradientBackground>();
        return std::make_shared<GradientBackground>(g.getColor1(), g.getColor2());
    }
    return nullptr;
}

// Goes through the list twice: once to count the tile layers the scene will need, so that too many
// are refused before memory is spent on them, and once to build the layers.
void Scene::readAllLayers(MbsDynamicList& list, std::map<int, std::shared_ptr<TileLayer>>& tileLayers) {
    const SceneGeometry geometry{sceneWidth, sceneHeight, tileWidth, tileHeight};
    // Every interactive layer holds all cells of the scene: count them before any is made.
    int tileLayerCount = static_cast<int>(tileLayers.size());
    // Counting reads from a copy, so that list is still at its first object for the building loop.
    MbsDynamicList counting = list;
    for (int i = 0, n = counting.length(); i < n; ++i) {
        MbsDynamic value = counting.readObject();
        // Only layers without tiles in the file add to the count. With file layers 1 and 2 and
        // interactive layers 1, 2 and 5, the count is 2 + 1 = 3.
        if (value.is<MbsInteractiveLayer>() && !tileLayers.count(value.as<MbsLayer>().getId())) ++tileLayerCount;
    }
    geometry.checkLayers(tileLayerCount, recordPath());
    for (int i = 0, n = list.length(); i < n; ++i) {
        MbsDynamic value = list.readObject();
        if (auto background = readColorBackground(value)) {
            // A scene keeps one background; if the record lists several, the last one wins.
            colorBackground = std::move(background);
            continue;
        }
        if (!value.is<MbsLayer>()) continue;
        auto r = value.as<MbsLayer>();
        const int id = r.getId();
        const std::string layerName = r.getName();
        // Stored as a percentage: 75 becomes 0.75.
        const double opacity = r.getOpacity() / 100.0;
        // Through the data's own name map: "layer" and "shader" have no name
        // there and keep the default.
        const auto blend = BlendModes::get(r.getBlendmode()).value_or(platform::display::BlendMode::NORMAL);
        // A damaged factor would place the layer at no pixel at all (NaN or
        // beyond any int): the layer then scrolls with the camera.
        double scrollX = r.getScrollFactorX(), scrollY = r.getScrollFactorY();
        // The comparison inside is false for NaN, so that is refused as well. One bad factor
        // resets both: (0.5, 5000) becomes (1, 1).
        if (!RegularLayer::validScrollFactors(scrollX, scrollY)) {
            platform::trace(recordPath() + ": layer " + std::to_string(id) + " has scroll factors (" +
                            std::to_string(scrollX) + ", " + std::to_string(scrollY) + ") out of range; it uses (1, 1)");
            scrollX = scrollY = 1;
        }
        if (value.is<MbsInteractiveLayer>()) {
            std::shared_ptr<TileLayer> tiles;
            auto it = tileLayers.find(id);
            // An interactive layer takes the tiles read from the file under its ID; without any it
            // gets a tile layer of its own, sized to the scene's columns and rows.
            if (it != tileLayers.end()) tiles = it->second;
            else tiles = std::make_shared<TileLayer>(id, *this, geometry.columns(recordPath()),
                                                     geometry.rows(recordPath()));
            tiles->setName(layerName);
            // The map is keyed by layer ID, so a later layer with the same ID replaces the earlier
            // one.
            layers[id] = std::make_shared<Layer>(id, layerName, r.getOrder(), scrollX, scrollY, opacity, blend, tiles);
        } else if (value.is<MbsImageBackground>()) {
            auto b = value.as<MbsImageBackground>();
            layers[id] = std::make_shared<BackgroundLayer>(id, layerName, r.getOrder(), scrollX, scrollY, opacity, blend,
                                                           b.getResourceID(),
                                                           b.getCustomScroll());
        }
    }
}

}  // namespace velmora
