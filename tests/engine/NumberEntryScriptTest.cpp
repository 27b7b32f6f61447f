// The walk's rows for the script API's operations (behavior/Script.h): each
// number parameter in turn takes its type's probes (tests/support/EntryWalk.h)
// on one running scene per physics mode; a refused value changes nothing
// of the scene, an accepted one is kept as given where the operation keeps
// it.
#include <gtest/gtest.h>

#include <box2d/b2_body.h>
#include <box2d/b2_polygon_shape.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "behavior/Script.h"
#include "engine/ActorRegistry.h"
#include "engine/Engine.h"
#include "graphics/BitmapWrapper.h"
#include "graphics/fonts/BitmapFont.h"
#include "graphics/fonts/DefaultFontGenerator.h"
#include "input/Input.h"
#include "io/Data.h"
#include "models/background/ImageBackground.h"
#include "models/resource/Font.h"
#include "models/scene/Layer.h"
#include "models/scene/LayerStack.h"
#include "models/scene/RegularLayer.h"
#include "models/sound/SoundChannel.h"
#include "physics/ShapeFactory.h"
#include "platform/display/BitmapData.h"
#include "support/DataInMemory.h"
#include "support/EntryWalk.h"
#include "utils/TimedTask.h"

namespace velmora::testing {
namespace {

using entrywalk::EntryScene;
using entrywalk::Row;
using entrywalk::Walk;
using N = std::vector<double>;

// A row of an operation whose numbers are doubles: `plain` are the numbers
// of an accepted call; `stored` reads back what it keeps of each (none:
// the scene's state alone is checked).
Row script(std::string entry, N plain, std::function<void(EntryScene&, const N&)> call,
           std::function<N(EntryScene&)> stored = nullptr,
           std::function<std::optional<double>(std::size_t, double)> expect = nullptr) {
    // Only the signature is passed in, so "getActor(double)" becomes "Script::getActor(double)"
    // here, while the rows that build a Row directly spell out velmora::Script:: themselves. The
    // functions are taken by value and moved on, because the row runs long after this call has
    // returned. A stored or expect left out travels on as an empty function, and the scene reader
    // handed over here is the state that is compared for every row made this way.
    return entrywalk::doubles("Script::" + entry, std::move(plain), entrywalk::scene, std::move(call),
                              std::move(stored), std::move(expect));
}

// The layer is looked up again on every call and not kept, so the answer follows whatever is on
// top at that moment. The cast gives null when the top layer is missing or is not a RegularLayer.
// Most rows just hand the result to the operation, but the reader of setScrollFactorForLayer
// dereferences it, so the scene has to have a RegularLayer on top.
RegularLayer* topLayer(EntryScene& s) { return dynamic_cast<RegularLayer*>(s.engine().layers.topLayer); }
// This is not a pure lookup: with no live actor in the registry it spawns one at (200, 200), which
// adds to the scene. With live actors present it returns the first of them and changes nothing.
Actor* anActor(EntryScene& s) {
    auto live = s.engine().actors->liveActors();
    // The emptiness test has to come first, since front() on an empty container is undefined
    // behaviour.
    return live.empty() ? s.spawn(200, 200) : live.front();
}
// The wrapper is built around a null pointer. Rows call anImage().get() inside the argument list,
// so the temporary shared_ptr keeps the wrapper alive until the end of that full expression, which
// is just long enough for the operation's call. Saving the raw pointer in a variable first would
// leave it dangling. Each call makes a new wrapper, so nothing set on one carries over to the next
// value.
std::shared_ptr<BitmapWrapper> anImage() { return std::make_shared<BitmapWrapper>(nullptr); }
// A tile actor made of a collision shape, in a physics world only: each
// value makes one at a cell of the top layer (the one before it removed),
// whose body sits at the place given, within the physics range; a side is at
// least a pixel. The state is the scene's and every dynamic tile's key and
// body.
Row dynamicTile() {
    // This row is built by hand and not through script(), because its numbers are of two types
    // (four doubles and an int), its result depends on the physics mode, and each value needs the
    // tile before it taken away. It walks x, y, width, height and then layerID, holding the other
    // arguments at accepted values.
    return {"velmora::Script::createDynamicTile(const std::vector<std::shared_ptr<const b2Shape>> &, double, double, "
            "int, double, double)",
            [](EntryScene& s, Walk& w) {
                // SetAsBox takes half extents, so 0.5 by 0.5 gives a box one physics unit wide and
                // high, centred on its own origin. The one shape serves every call of the row, and
                // it goes out as a pointer to const.
                auto box = std::make_shared<b2PolygonShape>();
                box->SetAsBox(0.5f, 0.5f);
                const std::vector<std::shared_ptr<const b2Shape>> shapes{box};
                // The mode is read once and copied into the expectations below. Without a physics
                // world both place and side answer nullopt for every value, so the row then checks
                // that each creation is refused and leaves the state as it was.
                const bool world = s.normalPhysics();
                // Taking the first entry of the map is enough, because clear keeps the tiles of
                // earlier values from piling up. An empty map or a null entry gives null, which is
                // the normal outcome after a refused value, so callers must test the result.
                auto body = [&]() -> b2Body* {
                    auto& tiles = s.engine().dynamicTiles;
                    return tiles.empty() || !tiles.begin()->second ? nullptr : tiles.begin()->second->body;
                };
                // Dynamic tiles are added to the scene's own text, one line per tile with its key
                // and the position of its body. A tile left behind by a refused value therefore
                // shows up as an extra line, and a tile without a body still shows by its key.
                auto state = [&] {
                    std::string out = entrywalk::sceneState(s);
                    // The loop covers the whole map and not just its first entry, so a second tile
                    // made by mistake would change the text as well.
                    for (const auto& [key, tile] : s.engine().dynamicTiles)
                        out += key + " " +
                               (tile->body ? entrywalk::state({tile->body->GetPosition().x, tile->body->GetPosition().y})
                                           : std::string("no body")) +
                               "\n";
                    return out;
                };
                // Removes tiles until the map is empty. It starts again from begin() each time,
                // because a removal takes away the entry that an iterator in a plain loop would be
                // standing on. The loop ends only because removeDynamicTile erases the key it is
                // given; if a key stayed in the map, this would never return.
                auto clear = [&] {
                    while (!s.engine().dynamicTiles.empty())
                        s.engine().removeDynamicTile(s.engine().dynamicTiles.begin()->first);
                };
                // Fixes the argument order in one place: the layer sits between the position and
                // the size, and since int and double convert into each other silently, a swapped
                // call would still compile.
                auto make = [&](double x, double y, int layer, double wd, double h) {
                    Script::createDynamicTile(shapes, x, y, layer, wd, h);
                };
                // MAX_EXTENT is in physics units while the operation takes its place in pixels, so
                // the limit is multiplied by the scale. The place function below divides by the
                // same scale to get back to physics units.
                const double range = static_cast<double>(ShapeFactory::MAX_EXTENT) * Engine::physicsScale;
                // The body keeps a place as a float of physics units.
                auto place = [world, range](double v) -> std::optional<double> {
                    // A nullopt means that the value must be refused. A place is refused when
                    // there is no physics world, or when numbers::usable turns it down for the
                    // pixel range worked out above.
                    if (!world || !numbers::usable(v, range)) return std::nullopt;
                    // The cast repeats the rounding the body applies. A quotient of 0.1, for
                    // example, is kept as 0.1f, which widens back to about 0.1000000015; leaving
                    // the cast out would expect the double 0.1 and the two would not be equal.
                    return static_cast<float>(v / Engine::physicsScale);
                };
                auto side = [world](double v) -> std::optional<double> {
                    // Two tests are needed. The comparison with 1 turns away 0.5, zero, negatives
                    // and NaN, since NaN compares false, but infinity passes it and is stopped
                    // only by isfinite. Exactly 1 is accepted, and no upper limit is expected
                    // here.
                    return world && v >= 1 && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
                };
                // Reads the place in physics units, the same unit that place returns, so the two
                // can be compared directly. The -1 stands in when there is no body, which keeps
                // the reader from dereferencing null after a refused value.
                auto bodyX = [&] { return body() ? static_cast<double>(body()->GetPosition().x) : -1.0; };
                auto bodyY = [&] { return body() ? static_cast<double>(body()->GetPosition().y) : -1.0; };
                // The members are given in order: name, state, call, reader of the stored value,
                // expected value, and the clean-up between values. Only x varies; y stays at 32
                // and the size at 16 by 16, so a refusal can only come from x. The layer ID is
                // asked for inside the call, so it is current each time.
                w.argument<double>({"x", state, [&](double v) { make(v, 32, s.topLayerID(), 16, 16); }, bodyX, place,
                                    clear});
                // The mirror of the x argument: x now rests at 32 and the body's y is read back.
                // Pairing bodyY with a varying y matters, because reading the wrong axis would
                // return the resting place whatever was passed in.
                w.argument<double>({"y", state, [&](double v) { make(32, v, s.topLayerID(), 16, 16); }, bodyY, place,
                                    clear});
                // The reader is null because the size is not read back from the body. For a side
                // the walk can judge only whether the tile was made or refused, which shows in the
                // state text.
                w.argument<double>({"width", state, [&](double v) { make(32, 32, s.topLayerID(), v, 16); }, nullptr,
                                    side, clear});
                // The varying number is now the last argument of make, with the width back at 16.
                // The same side rule applies to both.
                w.argument<double>({"height", state, [&](double v) { make(32, 32, s.topLayerID(), 16, v); }, nullptr,
                                    side, clear});
                // Any layer ID names the cell (a layer the scene lacks holds no actor).
                w.argument<int>({"layerID", state, [&](int id) { make(32, 32, id, 16, 16); }, nullptr,
                                 [world](double v) { return world ? std::optional<double>(v) : std::nullopt; }, clear});
                // The last accepted layerID may still have its tile in the scene. Later rows run
                // on the same scene, so it is removed here to keep it out of their state.
                clear();
            }};
}

// Text drawn on one image with the built-in font: the state is the scene
// and the image's pixels (a refused place draws nothing).
Row textOnImage() {
    // Built by hand because the row has to swap the default font around the walk and because all
    // its values draw on one shared image, whose pixels are part of the state.
    return {"velmora::Script::drawTextOnImage(const velmora::Script::Image &, const velmora::Value &, double, double, "
            "velmora::Font *)",
            [](EntryScene& s, Walk& w) {
                // The font has to be generated and stored before it can be fetched under the name
                // "default" below.
                DefaultFontGenerator::generateAndStoreDefaultFont();
                // The default font is a static shared by the whole program. This copy of the
                // shared_ptr keeps the old font alive while another one takes its place, and it
                // may be null if none was set.
                const std::shared_ptr<BitmapFont> before = Font::defaultFont;
                // The calls below pass a null font, so the text is drawn with whatever is the
                // default at that moment. Setting it here makes the drawing independent of what
                // earlier tests left behind.
                Font::defaultFont = BitmapFont::fetch("default");
                // One image is made for the whole row, unlike most other image rows, which make a
                // new one inside each call. The state function has to see the same pixels that the
                // call drew on.
                const Script::Image image = Script::newImage(64, 16);
                // Puts all 64 times 16, or 1024, pixel values into the text, row by row after the
                // scene's own state. A single changed pixel is enough to tell an accepted drawing
                // from a refused one.
                auto state = [&] {
                    std::string out = entrywalk::sceneState(s);
                    // The bounds 16 and 64 repeat the size given to newImage above and must be
                    // changed along with it, or pixels would be missed or read outside the image.
                    for (int y = 0; y < 16; ++y)
                        for (int x = 0; x < 64; ++x) out += std::to_string(image->getPixel32(x, y)) + ",";
                    return out;
                };
                // Both coordinates start from 2, and each in turn takes the probes. The two nulls
                // mean that no stored number is read back and no special expectation is given. The
                // last function wipes the image between values; without it, text drawn again at
                // the same place would leave the pixels as they were and look like a refusal.
                w.numbers<double>({2, 2}, state,
                                  [&](const N& n) { Script::drawTextOnImage(image, Value(std::string("AB")), n[0], n[1], nullptr); },
                                  nullptr, nullptr, [&] { Script::clearImage(image); });
                // Puts the earlier default back, so that rows and tests running after this one see
                // the font they would have seen without it.
                Font::defaultFont = before;
            }};
}

// A background layer added from a resource of the game data: the state is
// the scene and how many layers it shows.
ImageBackground& walkBackground() {
    // The object is a function-local static: it is built on the first call and lives until the
    // program ends. That lifetime is needed because the resource map is given this very object and
    // not a copy, and still holds it after the row is done. Both physics modes use the same
    // instance.
    static ImageBackground background(9100, -1, "Walk background", {}, 1, 1, false);
    return background;
}
// Built by hand because a resource must be registered before the walk and because the state needs
// the number of children of the engine's master as well.
Row backgroundLayer() {
    return {"velmora::Script::addBackground(const std::string &, const std::string &, double)",
            [](EntryScene& s, Walk& w) {
                // The key must be the same text as the first argument of addBackground below,
                // since the operation finds its resource by that name. It is set every time the
                // row runs, so the row does not rely on an earlier one having done so.
                Data::get().resourceMap.set("Walk background", lent(walkBackground()));
                // The scene's text is followed by the number of children of master, so a
                // background that was added shows in the state even if nothing else in the scene
                // differs.
                auto state = [&] {
                    return entrywalk::sceneState(s) + std::to_string(s.engine().master->numChildren());
                };
                // Only the last argument is a number. It starts from 5, and the resource name and
                // the layer name stay the same for every value.
                w.numbers<double>({5}, state,
                                  [&](const N& n) { Script::addBackground("Walk background", "Walk", n[0]); });
            }};
}

// Constructing this object at namespace scope registers the rows under "Script" during static
// initialisation, before the tests run; the variable itself is not used again. In each row the
// list of plain numbers must be as long as the highest index its call reads, plus one: createActor
// has {10, 10, 0} and reads n[0] to n[2]. A shorter list would read past the end of the vector.
// Parameters that are not numbers are fixed inside the call.
const entrywalk::AddGroup scriptRows("Script", {
    // actors
    script("createActor(velmora::ActorType *, double, double, double)", {10, 10, 0},
           [](EntryScene& s, const N& n) { Script::createActor(s.crate, n[0], n[1], n[2]); }),
    script("createActor(const velmora::Value &, double, double, double)", {10, 10, 0},
           [](EntryScene&, const N& n) { Script::createActor(Value(EntryScene::CRATE), n[0], n[1], n[2]); }),
    script("createRecycledActor(velmora::ActorType *, double, double, double)", {10, 10, 0},
           [](EntryScene& s, const N& n) { Script::createRecycledActor(s.crate, n[0], n[1], n[2]); }),
    script("createRecycledActor(const velmora::Value &, double, double, double)", {10, 10, 0},
           [](EntryScene&, const N& n) { Script::createRecycledActor(Value(EntryScene::CRATE), n[0], n[1], n[2]); }),
    script("createRecycledActorOnLayer(velmora::ActorType *, double, double, velmora::Layer *)", {10, 10},
           [](EntryScene& s, const N& n) {
               // The layer goes in as the engine holds it, without the cast of topLayer, because
               // this operation takes a plain Layer pointer.
               Script::createRecycledActorOnLayer(s.crate, n[0], n[1], s.engine().layers.topLayer);
           }),
    script("createRecycledActorOnLayer(const velmora::Value &, double, double, velmora::Layer *)", {10, 10},
           [](EntryScene& s, const N& n) {
               // Does the same as the row above, but names the actor type by its ID wrapped in a
               // Value. The overloads have separate rows, because a check made in one does not
               // prove that the other makes it.
               Script::createRecycledActorOnLayer(Value(EntryScene::CRATE), n[0], n[1], s.engine().layers.topLayer);
           }),
    script("createActorInNextScene(velmora::ActorType *, double, double, double)", {10, 10, 0},
           [](EntryScene& s, const N& n) { Script::createActorInNextScene(s.crate, n[0], n[1], n[2]); }),
    script("createActorInNextScene(const velmora::Value &, double, double, double)", {10, 10, 0},
           [](EntryScene&, const N& n) { Script::createActorInNextScene(Value(EntryScene::CRATE), n[0], n[1], n[2]); }),
    script("getActor(double)", {1}, [](EntryScene&, const N& n) { Script::getActor(n[0]); }),
    script("getActorType(double)", {EntryScene::CRATE}, [](EntryScene&, const N& n) { Script::getActorType(n[0]); }),
    script("getActorGroup(double)", {3}, [](EntryScene&, const N& n) { Script::getActorGroup(n[0]); }),
    // regions
    script("createBoxRegion(double, double, double, double)", {10, 10, 20, 20},
           [](EntryScene&, const N& n) { Script::createBoxRegion(n[0], n[1], n[2], n[3]); }),
    script("createCircularRegion(double, double, double)", {10, 10, 20},
           [](EntryScene&, const N& n) { Script::createCircularRegion(n[0], n[1], n[2]); }),
    script("getRegion(double)", {1}, [](EntryScene&, const N& n) { Script::getRegion(n[0]); }),
    script("removeRegion(double)", {1000}, [](EntryScene&, const N& n) { Script::removeRegion(n[0]); }),
    // transitions
    script("createFadeIn(double, const velmora::Value &)", {1}, [](EntryScene&, const N& n) { Script::createFadeIn(n[0]); }),
    script("createFadeOut(double, const velmora::Value &)", {1}, [](EntryScene&, const N& n) { Script::createFadeOut(n[0]); }),
    script("createCrossfadeTransition(double)", {1}, [](EntryScene&, const N& n) { Script::createCrossfadeTransition(n[0]); }),
    script("createBlindsIn(double, const velmora::Value &)", {1}, [](EntryScene&, const N& n) { Script::createBlindsIn(n[0]); }),
    script("createBlindsOut(double, const velmora::Value &)", {1}, [](EntryScene&, const N& n) { Script::createBlindsOut(n[0]); }),
    script("createBubblesIn(double, const velmora::Value &)", {1}, [](EntryScene&, const N& n) { Script::createBubblesIn(n[0]); }),
    script("createBubblesOut(double, const velmora::Value &)", {1}, [](EntryScene&, const N& n) { Script::createBubblesOut(n[0]); }),
    script("createCircleIn(double, const velmora::Value &)", {1}, [](EntryScene&, const N& n) { Script::createCircleIn(n[0]); }),
    script("createCircleOut(double, const velmora::Value &)", {1}, [](EntryScene&, const N& n) { Script::createCircleOut(n[0]); }),
    script("createRectangleIn(double, const velmora::Value &)", {1}, [](EntryScene&, const N& n) { Script::createRectangleIn(n[0]); }),
    script("createRectangleOut(double, const velmora::Value &)", {1}, [](EntryScene&, const N& n) { Script::createRectangleOut(n[0]); }),
    script("createPixelizeIn(double)", {1}, [](EntryScene&, const N& n) { Script::createPixelizeIn(n[0]); }),
    script("createPixelizeOut(double)", {1}, [](EntryScene&, const N& n) { Script::createPixelizeOut(n[0]); }),
    script("createSlideTransition(double, const std::string &)", {1},
           [](EntryScene&, const N& n) { Script::createSlideTransition(n[0], "up"); }),
    script("createSlideUpTransition(double)", {1}, [](EntryScene&, const N& n) { Script::createSlideUpTransition(n[0]); }),
    script("createSlideDownTransition(double)", {1}, [](EntryScene&, const N& n) { Script::createSlideDownTransition(n[0]); }),
    script("createSlideLeftTransition(double)", {1}, [](EntryScene&, const N& n) { Script::createSlideLeftTransition(n[0]); }),
    script("createSlideRightTransition(double)", {1}, [](EntryScene&, const N& n) { Script::createSlideRightTransition(n[0]); }),
    // time and tasks
    script("setTimeScale(double)", {1}, [](EntryScene&, const N& n) { Script::setTimeScale(n[0]); },
           [](EntryScene&) { return N{Engine::timeScale}; }),
    script("tweenNumber(const std::string &, double, double, const velmora::EasingFunction *)", {0, 1},
           [](EntryScene&, const N& n) {
               // tweenNumber is called on an object, so a Script is made for each value and
               // destroyed when the call ends. No attribute or tween held by this object can carry
               // over to the next value.
               Script script;
               // The name is the same for every value, and the null stands for the easing
               // function, which is not under test here.
               script.tweenNumber("walk", n[0], n[1], nullptr);
           }),
    // sounds
    script("getSound(double)", {1}, [](EntryScene&, const N& n) { Script::getSound(n[0]); }),
    script("getFont(double)", {1}, [](EntryScene&, const N& n) { Script::getFont(n[0]); }),
    script("playSoundOnChannel(velmora::Sound *, double)", {1},
           [](EntryScene&, const N& n) { Script::playSoundOnChannel(static_cast<Sound*>(nullptr), n[0]); }),
    script("playSoundOnChannel(const velmora::Value &, double)", {1},
           [](EntryScene&, const N& n) { Script::playSoundOnChannel(Value(), n[0]); }),
    script("loopSoundOnChannel(velmora::Sound *, double)", {1},
           [](EntryScene&, const N& n) { Script::loopSoundOnChannel(static_cast<Sound*>(nullptr), n[0]); }),
    script("loopSoundOnChannel(const velmora::Value &, double)", {1},
           [](EntryScene&, const N& n) { Script::loopSoundOnChannel(Value(), n[0]); }),
    script("stopSoundOnChannel(double)", {1}, [](EntryScene&, const N& n) { Script::stopSoundOnChannel(n[0]); }),
    script("pauseSoundOnChannel(double)", {1}, [](EntryScene&, const N& n) { Script::pauseSoundOnChannel(n[0]); }),
    script("resumeSoundOnChannel(double)", {1}, [](EntryScene&, const N& n) { Script::resumeSoundOnChannel(n[0]); }),
    script("setVolumeForChannel(double, double)", {0.5, 1},
           [](EntryScene&, const N& n) { Script::setVolumeForChannel(n[0], n[1]); }),
    script("setPanningForChannel(double, double)", {0.5, 1},
           [](EntryScene&, const N& n) { Script::setPanningForChannel(n[0], n[1]); }),
    script("setVolumeForAllSounds(double)", {0.5}, [](EntryScene&, const N& n) { Script::setVolumeForAllSounds(n[0]); }),
    script("fadeInSoundOnChannel(double, double)", {1, 1},
           [](EntryScene&, const N& n) { Script::fadeInSoundOnChannel(n[0], n[1]); }),
    script("fadeOutSoundOnChannel(double, double)", {1, 1},
           [](EntryScene&, const N& n) { Script::fadeOutSoundOnChannel(n[0], n[1]); }),
    script("fadeSoundOnChannel(double, double, double)", {1, 1, 50},
           [](EntryScene&, const N& n) { Script::fadeSoundOnChannel(n[0], n[1], n[2]); }),
    script("fadeInForAllSounds(double)", {1}, [](EntryScene&, const N& n) { Script::fadeInForAllSounds(n[0]); }),
    script("fadeOutForAllSounds(double)", {1}, [](EntryScene&, const N& n) { Script::fadeOutForAllSounds(n[0]); }),
    script("fadeForAllSounds(double, double)", {1, 50}, [](EntryScene&, const N& n) { Script::fadeForAllSounds(n[0], n[1]); }),
    script("getPositionForChannel(double)", {1}, [](EntryScene&, const N& n) { Script::getPositionForChannel(n[0]); }),
    script("setPositionForChannel(double, double)", {1, 100},
           [](EntryScene&, const N& n) { Script::setPositionForChannel(n[0], n[1]); }),
    script("getSoundLengthForChannel(double)", {1}, [](EntryScene&, const N& n) { Script::getSoundLengthForChannel(n[0]); }),
    // camera, screen, physics world
    script("setGravity(double, double)", {0, 10}, [](EntryScene&, const N& n) { Script::setGravity(n[0], n[1]); },
           [](EntryScene& s) { return N{s.engine().gravityX, s.engine().gravityY}; }),
    script("startShakingScreen(double, double)", {0.05, 0.5},
           [](EntryScene&, const N& n) { Script::startShakingScreen(n[0], n[1]); }),
    script("setOffscreenTolerance(double, double, double, double)", {10, 10, 10, 10},
           [](EntryScene&, const N& n) { Script::setOffscreenTolerance(n[0], n[1], n[2], n[3]); }),
    script("loadAtlas(double)", {1}, [](EntryScene&, const N& n) { Script::loadAtlas(n[0]); }),
    script("unloadAtlas(double)", {1}, [](EntryScene&, const N& n) { Script::unloadAtlas(n[0]); }),
    script("atlasIsLoaded(double)", {1}, [](EntryScene&, const N& n) { Script::atlasIsLoaded(n[0]); }),
    // numbers and services
    script("randomFloatBetween(double, double)", {0, 1}, [](EntryScene&, const N& n) { Script::randomFloatBetween(n[0], n[1]); }),
    script("vibrate(double)", {1}, [](EntryScene&, const N& n) { Script::vibrate(n[0]); }),
    script("newgroundsSetMedalPosition(double, double)", {1, 1},
           [](EntryScene&, const N& n) { Script::newgroundsSetMedalPosition(n[0], n[1]); }),
    script("newgroundsSubmitScore(const std::string &, double)", {1},
           [](EntryScene&, const N& n) { Script::newgroundsSubmitScore("board", n[0]); }),
    script("kongregateSubmitStat(const std::string &, double)", {1},
           [](EntryScene&, const N& n) { Script::kongregateSubmitStat("stat", n[0]); }),
    script("gameCenterSubmitScore(double, const std::string &)", {1},
           [](EntryScene&, const N& n) { Script::gameCenterSubmitScore(n[0], "id"); }),
    script("gameCenterSubmitAchievement(const std::string &, double)", {1},
           [](EntryScene&, const N& n) { Script::gameCenterSubmitAchievement("id", n[0]); }),
    // images and their tweens
    script("newImage(double, double)", {8, 8}, [](EntryScene&, const N& n) { Script::newImage(n[0], n[1]); }),
    script("getSubImage(const velmora::Script::Image &, double, double, double, double)", {0, 0, 4, 4},
           [](EntryScene&, const N& n) { Script::getSubImage(Script::newImage(8, 8), n[0], n[1], n[2], n[3]); }),
    script("setOrderForImage(velmora::BitmapWrapper *, double)", {1},
           [](EntryScene&, const N& n) { Script::setOrderForImage(anImage().get(), n[0]); }),
    script("attachImageToActor(velmora::BitmapWrapper *, velmora::Actor *, double, double, double)", {1, 1, 1},
           [](EntryScene& s, const N& n) { Script::attachImageToActor(anImage().get(), anActor(s), n[0], n[1], n[2]); }),
    script("attachImageToHUD(velmora::BitmapWrapper *, double, double)", {1, 1},
           [](EntryScene&, const N& n) { Script::attachImageToHUD(anImage().get(), n[0], n[1]); }),
    script("attachImageToLayer(velmora::BitmapWrapper *, velmora::RegularLayer *, double, double, double)", {1, 1, 1},
           [](EntryScene& s, const N& n) { Script::attachImageToLayer(anImage().get(), topLayer(s), n[0], n[1], n[2]); }),
    script("resizeImage(const velmora::Script::Image &, double, double, bool)", {1, 1},
           [](EntryScene&, const N& n) { Script::resizeImage(Script::newImage(8, 8), n[0], n[1]); }),
    script("drawImageOnImage(const velmora::Script::Image &, const velmora::Script::Image &, double, double, "
           "std::optional<platform::display::BlendMode>)",
           {1, 1}, [](EntryScene&, const N& n) { Script::drawImageOnImage(Script::newImage(8, 8), Script::newImage(8, 8), n[0], n[1]); }),
    script("clearImagePartially(const velmora::Script::Image &, double, double, double, double)", {1, 1, 2, 2},
           [](EntryScene&, const N& n) { Script::clearImagePartially(Script::newImage(8, 8), n[0], n[1], n[2], n[3]); }),
    script("clearImageUsingMask(const velmora::Script::Image &, const velmora::Script::Image &, double, double)", {1, 1},
           [](EntryScene&, const N& n) {
               // Both images are new for each call, so pixels cleared by one value cannot affect
               // the next and no clean-up is needed. The mask is smaller than the image: placed at
               // the accepted 1, 1, its 4 by 4 pixels cover 1 to 4 on each axis and lie wholly
               // inside the 8 by 8 image.
               Script::clearImageUsingMask(Script::newImage(8, 8), Script::newImage(4, 4), n[0], n[1]);
           }),
    script("retainImageUsingMask(const velmora::Script::Image &, const velmora::Script::Image &, double, double)", {1, 1},
           [](EntryScene&, const N& n) {
               // Uses the same sizes as the clearing row above. The resulting pixels are not
               // looked at; the row checks the scene's state while the place of the mask takes its
               // probes.
               Script::retainImageUsingMask(Script::newImage(8, 8), Script::newImage(4, 4), n[0], n[1]);
           }),
    script("imageSetPixel(const velmora::Script::Image &, double, double, std::int64_t)", {1, 1},
           [](EntryScene&, const N& n) { Script::imageSetPixel(Script::newImage(8, 8), n[0], n[1], 0xFF0000); }),
    script("imageGetPixel(const velmora::Script::Image &, double, double)", {1, 1},
           [](EntryScene&, const N& n) { Script::imageGetPixel(Script::newImage(8, 8), n[0], n[1]); }),
    script("setXForImage(velmora::BitmapWrapper *, double)", {1},
           [](EntryScene&, const N& n) { Script::setXForImage(anImage().get(), n[0]); }),
    script("setYForImage(velmora::BitmapWrapper *, double)", {1},
           [](EntryScene&, const N& n) { Script::setYForImage(anImage().get(), n[0]); }),
    script("fadeImageTo(velmora::BitmapWrapper *, double, double, const velmora::EasingFunction *)", {0.5, 1},
           [](EntryScene&, const N& n) { Script::fadeImageTo(anImage().get(), n[0], n[1]); }),
    script("setOriginForImage(velmora::BitmapWrapper *, double, double)", {1, 1},
           [](EntryScene&, const N& n) { Script::setOriginForImage(anImage().get(), n[0], n[1]); }),
    script("growImageTo(velmora::BitmapWrapper *, double, double, double, const velmora::EasingFunction *)", {2, 2, 1},
           [](EntryScene&, const N& n) { Script::growImageTo(anImage().get(), n[0], n[1], n[2]); }),
    script("spinImageTo(velmora::BitmapWrapper *, double, double, const velmora::EasingFunction *)", {90, 1},
           [](EntryScene&, const N& n) { Script::spinImageTo(anImage().get(), n[0], n[1]); }),
    script("moveImageTo(velmora::BitmapWrapper *, double, double, double, const velmora::EasingFunction *)", {10, 10, 1},
           [](EntryScene&, const N& n) { Script::moveImageTo(anImage().get(), n[0], n[1], n[2]); }),
    script("spinImageBy(velmora::BitmapWrapper *, double, double, const velmora::EasingFunction *)", {90, 1},
           [](EntryScene&, const N& n) { Script::spinImageBy(anImage().get(), n[0], n[1]); }),
    script("moveImageBy(velmora::BitmapWrapper *, double, double, double, const velmora::EasingFunction *)", {10, 10, 1},
           [](EntryScene&, const N& n) { Script::moveImageBy(anImage().get(), n[0], n[1], n[2]); }),
    script("createTintFilter(std::int64_t, double)", {1}, [](EntryScene&, const N& n) { Script::createTintFilter(0xFF0000, n[0]); }),
    script("createHueFilter(double)", {90}, [](EntryScene&, const N& n) { Script::createHueFilter(n[0]); }),
    script("createSaturationFilter(double)", {50}, [](EntryScene&, const N& n) { Script::createSaturationFilter(n[0]); }),
    script("createBrightnessFilter(double)", {50}, [](EntryScene&, const N& n) { Script::createBrightnessFilter(n[0]); }),
    // layers and tiles
    script("fadeTileLayerTo(velmora::RegularLayer *, double, double, const velmora::EasingFunction *)", {0.5, 1},
           [](EntryScene& s, const N& n) { Script::fadeTileLayerTo(topLayer(s), n[0], n[1]); }),
    script("setScrollSpeedForBackground(velmora::RegularLayer *, double, double)", {1, 1},
           [](EntryScene& s, const N& n) { Script::setScrollSpeedForBackground(topLayer(s), n[0], n[1]); }),
    script("setScrollFactorForLayer(velmora::RegularLayer *, double, double)", {1, 1},
           [](EntryScene& s, const N& n) { Script::setScrollFactorForLayer(topLayer(s), n[0], n[1]); },
           [](EntryScene& s) { return N{topLayer(s)->scrollFactorX, topLayer(s)->scrollFactorY}; },
           [](std::size_t, double v) {
               // The index is ignored because both axes share one limit. The limit is inclusive
               // and symmetric, so MAX_SCROLL_FACTOR and its negative are both accepted and must
               // be read back unchanged. NaN is refused without a test of its own, since comparing
               // it gives false.
               return std::fabs(v) <= RegularLayer::MAX_SCROLL_FACTOR ? std::optional<double>(v) : std::nullopt;
           }),
    script("addBackgroundFromImage(const velmora::Script::Image &, bool, const std::string &, double)", {5},
           [](EntryScene&, const N& n) { Script::addBackgroundFromImage(Script::newImage(8, 8), false, "Walk", n[0]); }),
    script("addTileLayer(const std::string &, double)", {5}, [](EntryScene&, const N& n) { Script::addTileLayer("Walk tiles", n[0]); }),
    dynamicTile(),
    textOnImage(),
    backgroundLayer(),
    script("setTileAt(double, double, velmora::RegularLayer *, double, double)", {1, 1, 1, 1},
           [](EntryScene& s, const N& n) { Script::setTileAt(n[0], n[1], topLayer(s), n[2], n[3]); }),
    script("tileExistsAt(double, double, velmora::RegularLayer *)", {1, 1},
           [](EntryScene& s, const N& n) { Script::tileExistsAt(n[0], n[1], topLayer(s)); }),
    script("tileCollisionAt(double, double, velmora::RegularLayer *)", {1, 1},
           [](EntryScene& s, const N& n) { Script::tileCollisionAt(n[0], n[1], topLayer(s)); }),
    script("getTilePosition(int, double)", {10}, [](EntryScene&, const N& n) { Script::getTilePosition(0, n[0]); }),
    script("getTileIDAt(double, double, velmora::RegularLayer *)", {1, 1},
           [](EntryScene& s, const N& n) { Script::getTileIDAt(n[0], n[1], topLayer(s)); }),
    script("getTileColIDAt(double, double, velmora::RegularLayer *)", {1, 1},
           [](EntryScene& s, const N& n) { Script::getTileColIDAt(n[0], n[1], topLayer(s)); }),
    script("getTileDataAt(double, double, velmora::RegularLayer *)", {1, 1},
           [](EntryScene& s, const N& n) { Script::getTileDataAt(n[0], n[1], topLayer(s)); }),
    script("getTilesetIDAt(double, double, velmora::RegularLayer *)", {1, 1},
           [](EntryScene& s, const N& n) { Script::getTilesetIDAt(n[0], n[1], topLayer(s)); }),
    script("getTileAt(double, double, velmora::RegularLayer *)", {1, 1},
           [](EntryScene& s, const N& n) { Script::getTileAt(n[0], n[1], topLayer(s)); }),
    script("removeTileAt(double, double, velmora::RegularLayer *)", {1, 1},
           [](EntryScene& s, const N& n) { Script::removeTileAt(n[0], n[1], topLayer(s)); }),
});

// Rows of operations whose numbers are Ints: every Int is valid.
Row scriptInts(std::string entry, N plain, std::function<void(EntryScene&, const std::vector<int>&)> call) {
    // The outer function captures by copy because the row outlives this call, and references to
    // entry, plain or call would dangle. The functions inside it may capture by reference, since
    // the scene and the copies stay in place while the row is running.
    return {"velmora::Script::" + entry, [=](EntryScene& s, Walk& w) {
                // Neither a reader nor an expectation is passed, so these rows do not compare any
                // stored number. Where the operation takes a 64-bit colour, the int is widened in
                // the call, so only values in the range of int reach it.
                w.numbers<int>(plain, [&] { return entrywalk::sceneState(s); },
                               [&](const std::vector<int>& n) { call(s, n); });
            }};
}
// Rows of operations that take a number as a Value (an ID as an Int, a
// Float or text): each probe of the Value's number.
Row scriptValue(std::string entry, std::function<void(EntryScene&, const Value&)> call) {
    // Captures by copy for the same reason as scriptInts: call has to live on in the row after
    // this function returns.
    return {"velmora::Script::" + entry, [=](EntryScene& s, Walk& w) {
                // The members are set by name here, which leaves the reader, the expectation and
                // the clean-up at their defaults.
                entrywalk::Argument<Value> a;
                a.name = "the value";
                a.state = [&] { return entrywalk::sceneState(s); };
                a.call = [&](const Value& v) { call(s, v); };
                // The functions stored in the argument refer to s and call by reference, so the
                // argument must be used up here and not be kept beyond this row's run.
                w.valueArgument<int>(a);
            }};
}
using I = const std::vector<int>&;

// Registers the second group in the same way as the first; the name has to match the one passed to
// runGroup below. The listener rows call members on a temporary Script that is gone at the end of
// the statement, and their callbacks do nothing or return an empty Value, because only the number
// given at registration is walked. The last row differs from the rest in that it takes its number
// as a Value.
const entrywalk::AddGroup intRows("ScriptInts", {
    scriptInts("charFromCharCode(int)", {65}, [](EntryScene&, I n) { Script::charFromCharCode(n[0]); }),
    scriptInts("randomInt(int, int)", {0, 10}, [](EntryScene&, I n) { Script::randomInt(n[0], n[1]); }),
    scriptInts("sceneOfID(int)", {0}, [](EntryScene&, I n) { Script::sceneOfID(n[0]); }),
    scriptInts("setColorBackground(int, int)", {0, 0}, [](EntryScene&, I n) { Script::setColorBackground(n[0], n[1]); }),
    scriptInts("setIconBadgeNumber(int)", {1}, [](EntryScene&, I n) { Script::setIconBadgeNumber(n[0]); }),
    scriptInts("getGPGConnectionInfo(int)", {1}, [](EntryScene&, I n) { Script::getGPGConnectionInfo(n[0]); }),
    scriptInts("incrementGPGAchievement(const std::string &, int)", {1},
               [](EntryScene&, I n) { Script::incrementGPGAchievement("id", n[0]); }),
    scriptInts("submitGPGScore(const std::string &, int)", {1}, [](EntryScene&, I n) { Script::submitGPGScore("id", n[0]); }),
    scriptInts("updateGPGEvent(const std::string &, int)", {1}, [](EntryScene&, I n) { Script::updateGPGEvent("id", n[0]); }),
    scriptInts("resourceOfKind(int, std::string_view)", {1}, [](EntryScene&, I n) { Script::resourceOfKind(n[0], "sound"); }),
    scriptInts("addActorTypeGroupPositionListener(int, PositionList::Function)", {1},
               [](EntryScene&, I n) { Script().addActorTypeGroupPositionListener(n[0], [](bool, bool, bool, bool, Script::PositionList&) {}); }),
    scriptInts("addSceneCollisionListener(int, int, ListenerList<Collision *>::Function)", {1, 1},
               [](EntryScene&, I n) { Script().addSceneCollisionListener(n[0], n[1], [](Collision*, ListenerList<Collision*>&) {}); }),
    scriptInts("addSoundListener(int, ListenerList<>::Function)", {1},
               [](EntryScene&, I n) { Script().addSoundListener(n[0], [](ListenerList<>&) {}); }),
    scriptInts("addGameCenterListener(int, velmora::NativeFunction)", {1},
               [](EntryScene&, I n) { Script().addGameCenterListener(n[0], [](Args) { return Value(); }); }),
    scriptInts("addMobileAdListener(int, velmora::NativeFunction)", {1},
               [](EntryScene&, I n) { Script().addMobileAdListener(n[0], [](Args) { return Value(); }); }),
    scriptInts("addMobileKeyboardListener(int, velmora::NativeFunction)", {1},
               [](EntryScene&, I n) { Script().addMobileKeyboardListener(n[0], [](Args) { return Value(); }); }),
    scriptInts("fillImage(const velmora::Script::Image &, std::int64_t)", {1},
               [](EntryScene&, I n) { Script::fillImage(Script::newImage(4, 4), n[0]); }),
    scriptInts("imageSwapColor(const velmora::Script::Image &, std::int64_t, std::int64_t)", {1, 2},
               [](EntryScene&, I n) { Script::imageSwapColor(Script::newImage(4, 4), n[0], n[1]); }),
    scriptValue("getActorsOfType(const velmora::Value &)", [](EntryScene&, const Value& v) { Script::getActorsOfType(v); }),
});

// Adds nothing to the scene fixture but a suite name of its own. GoogleTest ties TEST_P and the
// instantiation together by that name, so the physics modes given below apply to this suite alone.
class NumberEntryScriptTest : public EntryScene {};

// Every test of the suite runs once per mode, which makes four runs for the two tests, with names
// ending in /Normal or /Simple. The name function relies on NORMAL_PHYSICS being 0. Any other
// value is called Simple, so a third mode would need a name of its own here, because GoogleTest
// does not accept duplicate test names.
INSTANTIATE_TEST_SUITE_P(PhysicsModes, NumberEntryScriptTest,
                         ::testing::Values(PhysicsMode::NORMAL_PHYSICS, PhysicsMode::SIMPLE_PHYSICS),
                         [](const auto& info) { return info.param == 0 ? "Normal" : "Simple"; });

// The fixture itself is the scene handed to the rows, so all rows of the group share it within one
// run, and a row has to undo whatever would disturb those after it. The text must equal the group
// name registered above.
TEST_P(NumberEntryScriptTest, EveryOperationOfTheScriptApi) { entrywalk::runGroup(*this, "Script"); }
// Runs in a test of its own, so it starts from a new fixture and not from the scene that the first
// group has worked on.
TEST_P(NumberEntryScriptTest, EveryOperationTakingAnIntOrANumberAsAValue) { entrywalk::runGroup(*this, "ScriptInts"); }

}  // namespace
}  // namespace velmora::testing
