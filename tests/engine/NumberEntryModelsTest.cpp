// The walk's rows for the scene's layers, tiles and collision masks, the
// collision tables and the game model's queries (models/): every number
// parameter in turn takes its type's probes; a refused value changes
// nothing of the object or the scene, and an Int (any Int, its bounds
// included) is taken or answered without a step that overflows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ActorRegistry.h"
#include "engine/Engine.h"
#include "models/GameModel.h"
#include "models/collision/Collision.h"
#include "models/collision/CollisionActor.h"
#include "models/collision/CollisionPoint.h"
#include "models/collision/Grid.h"
#include "models/collision/GroupCollisionMap.h"
#include "models/collision/Hitbox.h"
#include "models/collision/Masklist.h"
#include "models/actor/PhysicsMode.h"
#include "models/scene/Layer.h"
#include "models/scene/LayerStack.h"
#include "models/scene/RegularLayer.h"
#include "engine/Labels.h"
#include "models/resource/Font.h"
#include "models/scene/TileLayer.h"
#include "models/scene/BackgroundLayer.h"
#include "models/resource/Sprite.h"
#include "models/collision/Pixelmask.h"
#include "engine/NativeListener.h"
#include "platform/display/BitmapData.h"
#include "platform/display/BlendMode.h"
#include "models/scene/Tileset.h"
#include "support/EntryWalk.h"
#include "utils/Utils.h"
#include "utils/motion/TweenFloat.h"
#include "utils/motion/TweenFloat2.h"
#include "utils/motion/TweenManager.h"
#include "utils/motion/TweenTimer.h"

namespace velmora::testing {
namespace {

using entrywalk::EntryScene;
using entrywalk::Row;
using entrywalk::Walk;
using entrywalk::doubles;
using entrywalk::ints;
using entrywalk::scene;
using N = std::vector<double>;
using I = const std::vector<int>&;

// Sizes are positive; an index of an empty list names nothing.
std::optional<double> positiveSizes(std::size_t i, double v) {
    // Tells what to expect of parameter i when it is given v: std::nullopt for a value that must
    // be refused, else the value taken. Parameters 0 to 3 are sizes, so 0 and -5 are refused
    // there; 4 and 5 take any Int.
    return i < 4 && v <= 0 ? std::nullopt : std::optional<double>(v);
}
// A grid's sizes are positive, and it keeps at most Grid::MAX_CELLS columns
// and rows (of 16 pixels here).
std::optional<double> gridSizes(std::size_t i, double v) {
    // Parameters 0 and 1 are the grid's width and height, while the cell size stays at the row's
    // 16. The division is in doubles, so exactly 16 * MAX_CELLS is still taken and one pixel more
    // is refused. Zero and negative sizes fall through to the check below.
    if (i < 2 && v / 16 > Grid::MAX_CELLS) return std::nullopt;
    return positiveSizes(i, v);
}
// For rows that call a Masklist made on the spot: it is empty, so even index 0 must be refused.
std::optional<double> noIndex(std::size_t, double) { return std::nullopt; }


// One grid and one box the rows share (what they hold is their state).
Grid& grid() {
    // 64 pixels in cells of 16 make 4 columns and 4 rows. The grid lives until the program ends,
    // so what one row sets is still there for later rows and for the second physics mode.
    static Grid g(64, 64, 16, 16);
    return g;
}
// Writes the grid out as text so that two readings can be compared: place and size, then a 0 or 1
// for each cell. A refused setTile or setRect must leave the text as it was.
std::string gridState(EntryScene&) {
    std::string out = entrywalk::state({static_cast<double>(grid().x()), static_cast<double>(grid().y()),
                                        static_cast<double>(grid().width()), static_cast<double>(grid().height())});
    // The bounds repeat the 4 by 4 cells of grid() and have to change with its sizes. The column
    // comes first here, while getTileAt of the tile layer is given the row first.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out += grid().getTile(c, r) ? '1' : '0';
    return out;
}
// Shared by the four setter rows. The constructor row makes a box of its own and reads this one
// for its state.
Hitbox& box() {
    static Hitbox b(10, 10);
    return b;
}
std::string boxState(EntryScene&) {
    // The casts are needed because an int variable in a braced list of doubles is a narrowing
    // conversion, which does not compile.
    return entrywalk::state({static_cast<double>(box().x()), static_cast<double>(box().y()),
                             static_cast<double>(box().width()), static_cast<double>(box().height())});
}
// Gives null when the topmost layer is missing or is no RegularLayer. Rows dereference the result,
// so the scene needs a RegularLayer on top. It is looked up on each call and so follows the engine
// when a row moves layers.
RegularLayer* top(EntryScene& s) { return dynamic_cast<RegularLayer*>(s.engine().layers.topLayer); }
// Both limits are included and both signs allowed. A comparison with NaN is false, so NaN is
// refused without a test of its own.
bool scrollFactor(double v) { return std::fabs(v) <= RegularLayer::MAX_SCROLL_FACTOR; }

// Each row gives an entry's signature, a usable value for each number it probes, a function that
// reads the state, and the call. While one number is probed the others hold those values; other
// parameters are fixed in the call, which is why the Hitbox constructor has five values for six
// parameters, with n[4] after the bool. Further functions can read back the value kept, such as
// scrollFactorX, and tell which probes are refused. The test at the end asks for the group by its
// name.
const entrywalk::AddGroup modelRows(
    "Models",
    {
        // collision masks: any Int is a size or a place, kept as it is
        ints("Grid::setTile(int, int, bool)", {1, 1}, gridState, [](EntryScene&, I n) { grid().setTile(n[0], n[1], true); }),
        ints("Grid::clearTile(int, int)", {1, 1}, gridState, [](EntryScene&, I n) { grid().clearTile(n[0], n[1]); }),
        ints("Grid::getTile(int, int)", {1, 1}, gridState, [](EntryScene&, I n) { grid().getTile(n[0], n[1]); }),
        ints("Grid::checkTile(int, int)", {1, 1}, gridState, [](EntryScene&, I n) { grid().checkTile(n[0], n[1]); }),
        ints("Grid::rowData(int)", {1}, gridState, [](EntryScene&, I n) { grid().rowData(n[0]); }),
        ints("Grid::setRect(int, int, int, int, bool)", {0, 0, 2, 2}, gridState,
             [](EntryScene&, I n) { grid().setRect(n[0], n[1], n[2], n[3], true); }),
        ints("Grid::clearRect(int, int, int, int)", {0, 0, 2, 2}, gridState,
             [](EntryScene&, I n) { grid().clearRect(n[0], n[1], n[2], n[3]); }),
        ints("Grid::Grid(int, int, int, int, int, int)", {64, 64, 16, 16, 0, 0}, gridState,
             [](EntryScene&, I n) { Grid g(n[0], n[1], n[2], n[3], n[4], n[5]); }, gridSizes),
        ints("Hitbox::Hitbox(int, int, int, int, bool, int)", {10, 10, 0, 0, 3}, boxState,
             [](EntryScene&, I n) { Hitbox b(n[0], n[1], n[2], n[3], true, n[4]); }),
        ints("Hitbox::setX(int)", {1}, boxState, [](EntryScene&, I n) { box().setX(n[0]); }),
        ints("Hitbox::setY(int)", {1}, boxState, [](EntryScene&, I n) { box().setY(n[0]); }),
        ints("Hitbox::setWidth(int)", {1}, boxState, [](EntryScene&, I n) { box().setWidth(n[0]); }),
        ints("Hitbox::setHeight(int)", {1}, boxState, [](EntryScene&, I n) { box().setHeight(n[0]); }),
        ints("Masklist::getMask(int)", {0}, scene, [](EntryScene&, I n) { Masklist().getMask(n[0]); }, noIndex),
        ints("Masklist::removeAt(int)", {0}, scene, [](EntryScene&, I n) { Masklist().removeAt(n[0]); }, noIndex),
        // collision tables and the group map
        // groups no scene has: the responses filed here touch no other test
        ints("Collision::addResponse(int, int, const std::string &)", {1000001, 1000002}, scene,
             [](EntryScene&, I n) { Collision::addResponse(n[0], n[1], "sensor"); }),
        ints("Collision::response(int, int)", {1, 2}, scene, [](EntryScene&, I n) { Collision::response(n[0], n[1]); }),
        ints("SimpleCollisionTable::find(int)", {1}, scene, [](EntryScene&, I n) { SimpleCollisionTable().find(n[0]); }),
        ints("SimpleCollisionTable::put(int, velmora::Collision *)", {1}, scene,
             [](EntryScene&, I n) { SimpleCollisionTable().put(n[0], nullptr); }),
        ints("GameModel::collides(int, int)", {1, 2}, scene, [](EntryScene&, I n) { GameModel::collides(n[0], n[1]); }),
        ints("GameModel::isAtlasActive(int)", {0}, scene, [](EntryScene&, I n) { GameModel::get().isAtlasActive(n[0]); }),
        ints("GroupCollisionMap::canCollide(int, int)", {1, 2}, scene,
             [](EntryScene&, I n) { GroupCollisionMap::canCollide(n[0], n[1]); }),
        ints("GroupCollisionMap::groupsCollidingWith(int)", {1}, scene,
             [](EntryScene&, I n) { GroupCollisionMap::groupsCollidingWith(n[0]); }),
        ints("PhysicsMode::fromInt(int)", {0}, scene, [](EntryScene&, I n) { PhysicsMode::fromInt(n[0]); }),
        ints("PhysicsMode::toString(int)", {0}, scene, [](EntryScene&, I n) { PhysicsMode::toString(n[0]); }),
        // the scene's layers
        ints("LayerStack::getLayerById(int, bool)", {0}, scene,
             [](EntryScene& s, I n) { s.engine().layers.getLayerById(n[0], false); }),
        ints("LayerStack::getLayerByOrder(int)", {0}, scene, [](EntryScene& s, I n) { s.engine().layers.getLayerByOrder(n[0]); }),
        ints("LayerStack::actorLayerById(int)", {0}, scene, [](EntryScene& s, I n) { s.engine().layers.actorLayerById(n[0]); }),
        ints("LayerStack::actorLayerByOrder(int)", {0}, scene,
             [](EntryScene& s, I n) { s.engine().layers.actorLayerByOrder(n[0]); }),
        ints("LayerStack::nextInteractive(int, int)", {0, 1}, scene,
             [](EntryScene& s, I n) { s.engine().layers.nextInteractive(n[0], n[1]); }),
        ints("LayerStack::nextActorLayer(const velmora::ActorLayer &, int)", {1}, scene,
             [](EntryScene& s, I n) { s.engine().layers.nextActorLayer(*s.engine().layers.topLayer, n[0]); }),
        ints("LayerStack::moveLayerToOrder(velmora::RegularLayer *, int)", {0}, scene,
             [](EntryScene& s, I n) { s.engine().layers.moveLayerToOrder(top(s), n[0]); }),
        doubles("LayerStack::setScrollFactor(int, double, std::optional<double>)", {1}, scene,
                [](EntryScene& s, const N& n) { s.engine().layers.setScrollFactor(top(s)->ID, n[0], n[0]); },
                [](EntryScene& s) { return N{top(s)->scrollFactorX}; },
                [](std::size_t, double v) { return scrollFactor(v) ? std::optional<double>(v) : std::nullopt; }),
        doubles("LayerStack::setLayerScrollFactor(velmora::RegularLayer &, double, std::optional<double>)", {1}, scene,
                [](EntryScene& s, const N& n) { s.engine().layers.setLayerScrollFactor(*top(s), n[0], std::nullopt); },
                [](EntryScene& s) { return N{top(s)->scrollFactorX}; },
                [](std::size_t, double v) { return scrollFactor(v) ? std::optional<double>(v) : std::nullopt; }),
        doubles("RegularLayer::validScrollFactors(double, double)", {1, 1}, scene,
                [](EntryScene&, const N& n) {
                    // The entry answers with a bool and the row has no value to read back, so a
                    // refusal would leave nothing to see. The false answer is turned into a traced
                    // line instead.
                    if (!RegularLayer::validScrollFactors(n[0], n[1])) platform::trace("not a scroll factor");
                },
                nullptr, [](std::size_t, double v) { return scrollFactor(v) ? std::optional<double>(v) : std::nullopt; }),
    });

// Tile layers, tilesets and fonts made here (no data files needed).
TileLayer& tiles() {
    // 8 rows and 8 columns, matching the loops of tilesState. The setTileAt row passes a null
    // tile, so no row here puts a tile in this layer.
    static TileLayer layer(900, 16, 16, 8, 8);
    return layer;
}
// The counterpart of gridState for the tile layer: its row and column counts, then 64 characters,
// 1 where a cell holds a tile. A layer made larger than 8 by 8 would have cells this text leaves
// out.
std::string tilesState(EntryScene&) {
    std::string out = entrywalk::state({static_cast<double>(tiles().numRows), static_cast<double>(tiles().numCols)});
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) out += tiles().getTileAt(r, c) ? '1' : '0';
    return out;
}
// Not added to the scene's layer stack, so the scroll rows read and change this object alone.
BackgroundLayer& background() {
    static BackgroundLayer layer(903, "walk background", 0, 1, 1, 1, platform::display::BlendMode::NORMAL, -1, false);
    return layer;
}
// Made when a row first runs, not while the rows themselves are set up as namespace-scope objects.
Font& font() {
    static Font f(901, 0, "walk", false);
    return f;
}

// Built like the first group. Constructor rows make a local object that is gone after the call. An
// expected value can differ from the probe: Utils::setVolume keeps at least 0, so -0.5 is expected
// back as 0, while NaN and infinities are refused. The camera, volume and pan rows take their
// state from Utils and not from the scene.
const entrywalk::AddGroup moreModelRows(
    "Models2",
    {
        ints("TileLayer::TileLayer(int, int, int, int, int)", {1, 16, 16, 4, 4}, tilesState,
             [](EntryScene&, I n) { TileLayer layer(n[0], n[1], n[2], n[3], n[4]); }),
        ints("TileLayer::getTileAt(int, int)", {1, 1}, tilesState, [](EntryScene&, I n) { tiles().getTileAt(n[0], n[1]); }),
        ints("TileLayer::setTileAt(int, int, velmora::Tile *, bool)", {1, 1}, tilesState,
             [](EntryScene&, I n) { tiles().setTileAt(n[0], n[1], nullptr, true); }),
        ints("TileLayer::inside(int, int)", {1, 1}, tilesState, [](EntryScene&, I n) { tiles().inside(n[0], n[1]); }),
        ints("TileLayer::drawnAt(int, int)", {1, 1}, tilesState, [](EntryScene&, I n) { tiles().drawnAt(n[0], n[1]); }),
        ints("TileLayer::updateAutotile(int, int)", {1, 1}, tilesState, [](EntryScene&, I n) { tiles().updateAutotile(n[0], n[1]); }),
        ints("TileLayer::updateAutotilesNear(int, int)", {1, 1}, tilesState,
             [](EntryScene&, I n) { tiles().updateAutotilesNear(n[0], n[1]); }),
        ints("Tileset::getTile(int)", {0}, scene, [](EntryScene&, I n) {
            static Tileset set(902, 0, "walk", 4, 4, 16, 16, false, {});
            set.getTile(n[0]);
        }),
        doubles("Font::setLetterSpacing(double)", {1}, [](EntryScene&) { return entrywalk::state({static_cast<double>(font().letterSpacing)}); },
                [](EntryScene&, const N& n) { font().setLetterSpacing(n[0]); }),
        // the camera, sound transform and clock of the kit
        doubles("Utils::setCamera(double, double)", {1, 1},
                [](EntryScene&) { return entrywalk::state({Utils::camera().x, Utils::camera().y}); },
                [](EntryScene&, const N& n) { Utils::setCamera(n[0], n[1]); },
                [](EntryScene&) { return N{Utils::camera().x, Utils::camera().y}; }),
        doubles("Utils::setVolume(double)", {1}, [](EntryScene&) { return entrywalk::state({Utils::volume()}); },
                [](EntryScene&, const N& n) { Utils::setVolume(n[0]); }, [](EntryScene&) { return N{Utils::volume()}; },
                [](std::size_t, double v) { return std::isfinite(v) ? std::optional<double>(std::max(v, 0.0)) : std::nullopt; }),
        doubles("Utils::setPan(double)", {0}, [](EntryScene&) { return entrywalk::state({Utils::pan()}); },
                [](EntryScene&, const N& n) { Utils::setPan(n[0]); }, [](EntryScene&) { return N{Utils::pan()}; },
                [](std::size_t, double v) {
                    // A pan out of range is clamped, not refused: 1.5 is expected as 1 and -3 as
                    // -1. The finite test has to come first, since std::clamp must not be given
                    // NaN and would turn an infinity into a limit.
                    return std::isfinite(v) ? std::optional<double>(std::clamp(v, -1.0, 1.0)) : std::nullopt;
                }),
        doubles("Utils::setTime(double)", {1}, [](EntryScene&) { return std::string(); },
                [](EntryScene&, const N& n) { Utils::setTime(n[0]); }),
        // tweens made by a caller
        doubles("TweenFloat::tween(double, double, const velmora::EasingFunction *, int)", {0, 1},
                [](EntryScene&) { return std::string(); },
                [](EntryScene&, const N& n) {
                    // A new tween for each probe, so its value cannot come from an earlier one.
                    TweenFloat t;
                    t.tween(n[0], n[1], nullptr, 100);
                    // Read as soon as the tween is started, with no update in between; a NaN or an
                    // infinity in it is reported through the trace.
                    if (std::isnan(t.value) || std::isinf(t.value)) platform::trace("a tween holds no number");
                }),
        doubles("TweenFloat2::tween(double, double, double, double, const velmora::EasingFunction *, int)", {0, 1, 0, 1},
                [](EntryScene&) { return std::string(); },
                [](EntryScene&, const N& n) {
                    TweenFloat2 t;
                    t.tween(n[0], n[1], n[2], n[3], nullptr, 100);
                }),
        ints("TweenTimer::tween(int)", {100}, scene, [](EntryScene&, I n) { TweenTimer().tween(n[0]); }),
        ints("TweenManager::timer(int)", {100}, scene, [](EntryScene&, I n) { TweenManager::timer(n[0]); }),
        doubles("RegularLayer::fadeTo(double, int, const velmora::EasingFunction *)", {0.5}, scene,
                [](EntryScene& s, const N& n) { top(s)->fadeTo(n[0], 100); }),
        ints("NativeListener::NativeListener(int, int, velmora::NativeFunction)", {1, 1}, scene,
             [](EntryScene&, I n) { NativeListener l(n[0], n[1], [](Args) { return Value(); }); }),
        ints("Sprite::getAnimation(int)", {0}, scene, [](EntryScene&, I n) {
            static Sprite sprite(904, -1, "walk", 0, true);
            sprite.getAnimation(n[0]);
        }),
        ints("Pixelmask::Pixelmask(std::shared_ptr<platform::display::BitmapData>, int, int)", {0, 0}, scene,
             [](EntryScene&, I n) { Pixelmask m(std::make_shared<platform::display::BitmapData>(4, 4, true, 0xFF000000u), n[0], n[1]); }),
        ints("LayerStack::insertLayer(const velmora::LayerStack::LayerPtr &, int)", {0}, scene,
             [](EntryScene& s, I n) {
                 // Counts up over all calls, in both physics modes, so no two probes share an ID
                 // or a name: 701 and "walk 701", then 702 and "walk 702".
                 static int made = 700;
                 const int id = ++made;
                 // This pointer keeps the layer alive until the lambda ends, so layer.get() below
                 // stays valid whether or not the stack holds a pointer of its own.
                 auto layer = std::make_shared<Layer>(id, "walk " + std::to_string(id), 0, 1.0, 1.0, 1.0,
                                                      platform::display::BlendMode::NORMAL, nullptr);
                 s.engine().layers.insertLayer(layer, n[0]);
                 // Taken out again at once, or the layers of earlier probes would pile up in the
                 // scene that later probes and rows use.
                 s.engine().layers.removeLayer(layer.get());
             }),
        {"velmora::LayerStack::getLayer(int, const velmora::Value &)", [](EntryScene& s, Walk& w) {
             // Written out by hand because the ID comes as a Value, which need not hold a number.
             // The first parameter stays 0 and is not probed. The lambdas capture s by reference,
             // so they must not be called after the scene is gone.
             entrywalk::Argument<Value> a;
             a.name = "the ID";
             a.state = [&] { return entrywalk::sceneState(s); };
             a.call = [&](const Value& v) { s.engine().layers.getLayer(0, v); };
             // Text is read from its leading integer, 0 when it holds none.
             a.expectProbe = [](const entrywalk::Probe& p) -> std::optional<double> {
                 // A probe that is not a number is not refused here: it is expected to be read as
                 // ID 0.
                 if (!p.value.isNumber()) return 0.0;
                 // Numbers beyond the Int range must be refused: 3000000000 is above 2147483647
                 // and gives std::nullopt, while 12 is expected as 12.
                 return numbers::fitsIn<int>(p.number) ? std::optional<double>(p.number) : std::nullopt;
             };
             w.valueArgument<int>(a);
         }},
        doubles("BackgroundLayer::setScrollFactor(double, double)", {1, 1},
                [](EntryScene&) { return entrywalk::state({background().scrollFactorX, background().scrollFactorY}); },
                [](EntryScene&, const N& n) { background().setScrollFactor(n[0], n[1]); },
                [](EntryScene&) { return N{background().scrollFactorX, background().scrollFactorY}; },
                [](std::size_t, double v) { return scrollFactor(v) ? std::optional<double>(v) : std::nullopt; }),
        doubles("BackgroundLayer::setScrollSpeed(double, double)", {1, 1}, [](EntryScene&) { return std::string(); },
                [](EntryScene&, const N& n) { background().setScrollSpeed(n[0], n[1]); }),
        ints("Labels::enableTextWrap(velmora::Actor *, int)", {100}, scene,
             [](EntryScene& s, I n) { Labels::enableTextWrap(s.spawn(10, 10), n[0]); }),
        ints("Labels::setAlignment(velmora::Actor *, int)", {0}, scene,
             [](EntryScene& s, I n) { Labels::setAlignment(s.spawn(10, 10), n[0]); }),
    });

class NumberEntryModelsTest : public EntryScene {};

// Runs both tests below once per physics mode. The last argument names the instances: parameter 0
// becomes Normal and any other Simple, so a third mode would need a name of its own, as GoogleTest
// rejects duplicates.
INSTANTIATE_TEST_SUITE_P(PhysicsModes, NumberEntryModelsTest,
                         ::testing::Values(PhysicsMode::NORMAL_PHYSICS, PhysicsMode::SIMPLE_PHYSICS),
                         [](const auto& info) { return info.param == 0 ? "Normal" : "Simple"; });

// The text must match the name given to AddGroup above. The fixture passes itself, since the rows'
// calls take the EntryScene.
TEST_P(NumberEntryModelsTest, EveryEntryOfTheLayersMasksAndCollisionTables) { entrywalk::runGroup(*this, "Models"); }
// The shared tile layer, background and font outlive a test, so the second mode starts from
// whatever the first one left in them.
TEST_P(NumberEntryModelsTest, EveryEntryOfTilesFontsTweensAndTheKit) { entrywalk::runGroup(*this, "Models2"); }

}  // namespace
}  // namespace velmora::testing
