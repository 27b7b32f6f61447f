// The by-name records of the collision masks of simple physics: scripts read
// an event's masks and an actor's, project a mask on an axis, and read and
// write the tile grid's cells.
//
// Masks are made and bound by the engine (an actor's masks, the regions',
// the tile grid's): the records have no factories, and the back references
// (parent, list, lastCheckedMask) are read-only by name, with assignTo and
// the compound's add and remove left out. A mask's parent and compound are
// plain back references that their owners clear when they go; one set by a
// script could outlive its actor or compound and be followed by the next
// test. A pixel mask's image is left out too: images are no script values.
#include <string>
#include <vector>

#include "models/actor/Actor.h"
#include "models/collision/CollisionInfo.h"
#include "models/collision/Grid.h"
#include "models/collision/Hitbox.h"
#include "models/collision/Mask.h"
#include "models/collision/Masklist.h"
#include "models/collision/Pixelmask.h"
#include "models/collision/RectangleValue.h"
#include "platform/Trace.h"
#include "utils/ClassInfo.h"

namespace velmora {

namespace {

Value maskOwnerValue(CollisionActor* actor) {
    Actor* a = dynamic_cast<Actor*>(actor);
    return a ? Value::object(a) : Value();
}

// A missing entry reads 0; one that is no number is refused, naming it.
double mapNumber(const Value& map, const char* key) {
    auto m = map.asMap();
    return m ? numbers::numberFrom<double>(m->get(Value(key)), std::string("the point's ") + key) : 0.0;
}

// A point by name is a map {x, y}.
platform::display::Point maskPointFrom(const Value& v) { return {mapNumber(v, "x"), mapNumber(v, "y")}; }

// A test by name against another mask; no mask given: no collision.
template <class M, class Other>
void maskTest(ClassInfo<M>& info, const char* name, bool (M::*test)(Other&)) {
    info.rawMethod(
        name,
        [test](M& self, Args args) {
            Other* other = args.empty() ? nullptr : dynamic_cast<Other*>(args[0].asObject());
            return Value(other ? (self.*test)(*other) : false);
        },
        1);
}

const ClassRecord& registerMask() {
    ClassInfo<Mask> info("Mask");
    info.noFactory()
        .property("parent", [](Mask& m) { return maskOwnerValue(m.parent); })
        .field("groupID", &Mask::groupID)
        .property("list", [](Mask& m) { return Value::object(static_cast<Mask*>(m.list)); })
        .property("lastBounds", [](Mask& m) { return rectangleValue(m.lastBounds); },
                  [](Mask& m, const Value& v) { m.lastBounds = rectangleFrom(v); })
        .property("lastCheckedMask", [](Mask& m) { return Value::object(m.lastCheckedMask); })
        .field("lastColID", &Mask::lastColID)
        .field("solid", &Mask::solid)
        .property("collideTypes",
                  [](Mask& m) {
                      ValueList out;
                      for (int id : m.collideTypes) out.emplace_back(id);
                      return Value::list(std::move(out));
                  },
                  [](Mask& m, const Value& v) {
                      // Read whole first: a refused group changes nothing.
                      std::vector<int> types;
                      if (auto l = v.asList())
                          for (const Value& id : *l)
                              types.push_back(numbers::numberFrom<int>(id, "collideTypes " + std::to_string(types.size())));
                      m.collideTypes = std::move(types);
                  })
        .property("_class", [](Mask& m) { return Value(std::string(m.className())); });
    maskTest<Mask, Mask>(info, "collide", &Mask::collide);
    maskTest<Mask, Mask>(info, "collideMask", &Mask::collideMask);
    maskTest<Mask, Masklist>(info, "collideMasklist", &Mask::collideMasklist);
    info.method("update", &Mask::update)
        .rawMethod(
            "projectMask",
            [](Mask& m, Args args) {
                CollisionInfo* projection = args.size() > 1 ? args[1].objectAs<CollisionInfo>() : nullptr;
                if (!projection) {
                    platform::trace("projectMask by name: the second argument is not a CollisionInfo; nothing is done.");
                    return Value();
                }
                m.projectMask(maskPointFrom(args[0]), *projection);
                return Value();
            },
            2)
        .rawMethod("debugDraw", [](Mask&, Args) { return Value(); }, 3);
    return info.registerClass();
}

const ClassRecord& registerHitbox() {
    ClassInfo<Hitbox> info("Hitbox");
    info.base<Mask>()
        .noFactory()
        .field("_width", &Hitbox::_width)
        .field("_height", &Hitbox::_height)
        .field("_x", &Hitbox::_x)
        .field("_y", &Hitbox::_y)
        .property("width", &Hitbox::width, &Hitbox::setWidth)
        .property("height", &Hitbox::height, &Hitbox::setHeight)
        .property("x", &Hitbox::x, &Hitbox::setX)
        .property("y", &Hitbox::y, &Hitbox::setY)
        // The copy belongs to the script's values.
        .rawMethod("clone", [](Hitbox& h, Args) {
            return Value(ObjectRef::owning(std::shared_ptr<Object>(h.clone())));
        });
    maskTest<Hitbox, Hitbox>(info, "collideHitbox", &Hitbox::collideHitbox);
    return info.registerClass();
}

const ClassRecord& registerMasklist() {
    return ClassInfo<Masklist>("Masklist")
        .base<Hitbox>()
        .noFactory()
        .property("count", &Masklist::count)
        .property("_count", &Masklist::count)
        .property("_masks",
                  [](Masklist& l) {
                      ValueList out;
                      for (const auto& m : l.masks()) out.push_back(Value::object(m.get()));
                      return Value::list(std::move(out));
                  })
        .rawMethod(
            "getMask",
            [](Masklist& l, Args args) {
                return Value::object(
                    l.getMask(args.empty() ? 0 : numbers::numberFrom<int>(args[0], "getMask argument 0")).get());
            },
            1)
        .registerClass();
}

const ClassRecord& registerGrid() {
    ClassInfo<Grid> info("Grid");
    info.base<Hitbox>()
        .noFactory()
        .field("usePositions", &Grid::usePositions)
        // The size is the grid's: the cells are laid out for it.
        .property("columns", [](Grid& g) { return Value(g.columns); })
        .property("rows", [](Grid& g) { return Value(g.rows); })
        .property("tileWidth", &Grid::tileWidth)
        .property("tileHeight", &Grid::tileHeight)
        .property("data",
                  [](Grid& g) {
                      ValueList rows;
                      for (int r = 0; r < g.rows; ++r) {
                          ValueList cells;
                          for (bool cell : g.rowData(r)) cells.emplace_back(cell);
                          rows.push_back(Value::list(std::move(cells)));
                      }
                      return Value::list(std::move(rows));
                  })
        .method("getTile", &Grid::getTile, {Value(0), Value(0)})
        .method("setTile", &Grid::setTile, {Value(0), Value(0), Value(true)})
        .method("clearTile", &Grid::clearTile, {Value(0), Value(0)})
        .method("setRect", &Grid::setRect, {Value(0), Value(0), Value(1), Value(1), Value(true)})
        .method("clearRect", &Grid::clearRect, {Value(0), Value(0), Value(1), Value(1)})
        .method("checkTile", &Grid::checkTile)
        // The smaller and the larger coordinate of the axis into the point
        // map's x and y (maps are shared, so the caller sees them).
        .rawMethod(
            "squareProjection",
            [](Grid&, Args args) {
                auto point = args.size() > 1 ? args[1].asMap() : nullptr;
                if (!point) {
                    platform::trace("squareProjection by name: the second argument is not a point map; nothing is done.");
                    return Value();
                }
                platform::display::Point out;
                Grid::squareProjection(maskPointFrom(args[0]), out);
                point->set(Value("x"), Value(out.x));
                point->set(Value("y"), Value(out.y));
                return Value();
            },
            2);
    maskTest<Grid, Pixelmask>(info, "collidePixelmask", &Grid::collidePixelmask);
    return info.registerClass();
}

const ClassRecord& registerPixelmask() {
    ClassInfo<Pixelmask> info("Pixelmask");
    info.base<Hitbox>().noFactory().field("threshold", &Pixelmask::threshold);
    maskTest<Pixelmask, Pixelmask>(info, "collidePixelmask", &Pixelmask::collidePixelmask);
    return info.registerClass();
}

}  // namespace

const ClassRecord& Mask::record() {
    static const ClassRecord& r = [] () -> const ClassRecord& {
        const ClassRecord& mask = registerMask();
        registerHitbox();
        registerMasklist();
        registerGrid();
        registerPixelmask();
        return mask;
    }();
    return r;
}

}  // namespace velmora
