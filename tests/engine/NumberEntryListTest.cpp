// The public entries of the engine that take a number, as its headers
// declare them (listed at build time by tools/number_entries.py with a C++
// parser), against the walk's rows (tests/engine/NumberEntry*Test.cpp): an
// entry with neither rows nor a reason to leave it out fails here, as do
// rows and reasons that name no listed entry (a renamed entry).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/EntryWalk.h"

namespace velmora::testing {
namespace {

// Entries left out of the walk, by a pattern over the listed name (and the
// header after a tab), each with why.
struct LeftOutEntries {
    // An ECMAScript pattern, searched for in the entry's name, a tab and its header: ^ ties it to
    // the start of the name and \t to the start of the header path. A name that ends in \( stops
    // at the parameter list, so Tile::update\( would not take a Tile::updateAll(int), while a bare
    // prefix such as ^velmora::Mbs takes each name that begins so.
    const char* pattern;
    // Printed when the pattern takes no entry at all, so it has to identify its record by itself.
    const char* why;
};
// The order of the records counts: an entry goes to the first pattern that matches. A broad
// pattern above a narrow one can take all its entries, and the narrow one then fails as leaving
// nothing out. Adjacent raw strings are joined into one pattern, so where an alternation is split,
// the piece before the break has to keep its | or two names run together.
const std::vector<LeftOutEntries>& leftOutOfTheWalk() {
    // Built on the first call and kept, so an index into the compiled patterns still names the
    // same record when its reason is printed.
    static const std::vector<LeftOutEntries> out = {
        // What the files hand the engine, not a game's caller.
        {R"(^velmora::Mbs)", "the game data's record views, reader and writer: their numbers are the data files', "
                             "checked as the files are read (the damaged-data soak)"},
        {R"(\tio/readers/|\tmodels/scene/ScnReader\.h|\tmodels/scene/AutotileFormat\.h)",
         "the resource readers: numbers from the data files, checked where they are read"},
        {R"(^velmora::(ActorInstance|RegionDef|TerrainDef|JointDef|BodyDef|FixtureDef|GroupDef|CollisionGroupDef|)"
         R"(SceneGeometry|Wireframe|DeferredActor|ActorArgs|BehaviorInstance|AttributeDef|SubstituteType|)"
         R"(SubstituteField|MbsTypeInfo)::)",
         "definitions the loader fills from the data files; the entries that take them (createActor, "
         "createJoint...) are walked"},
        // Fields: no code runs when a caller writes one.
        {R"( \[field |^velmora::CollisionPoint::(CollisionPoint|get)\()",
         "a data member, or a record of them (a contact point): no code runs when a caller writes it (the entries "
         "that set it are walked)"},
        // The rule itself.
        {R"(^velmora::(numbers|scriptnumbers)::|^velmora::TimedTaskList::toMilliseconds\()",
         "the number rule itself (tests/engine/NumberRuleTest.cpp; a task's milliseconds in the task tests)"},
        // Arithmetic that keeps nothing.
        {R"(^velmora::(Universal::getDesiredScale\(|EasingFunction::(apply|calculate)\(|Utils::(angle|approach|clamp|colorLerp|convertColor|direction|distance|distanceRectPoint|)"
         R"(distanceRects|distanceSquared|frames|getBlue|getColorRGB|getGreen|getRed|lerp|scale|scaleClamp|sign)\(|)"
         R"(Mathematics::|colorint::|intrange::|ColorRounding|RGB::|ARGB::|G::toARGB\(|PolyDecompBayazit::|Actor::groupKey\(|)"
         R"((Engine|Script)::(toPhysicalUnits|toPixelUnits)\(|Script::dynamicTileKey\())",
         "arithmetic that keeps nothing: a number that is no number in gives one out, which the entry it is then "
         "handed to refuses"},
        // Values carried, not numbers used.
        {R"(^velmora::(Value|ValueMap|ValueConvert|ValueJson|Cloner|LazyMap|ClassRecord|ClassInfo|ClassRegistry|)"
         R"(Utils::(clone|contains|indexOf|mapContainsValue|next|prev|removeValueFromArray|swap|toBoolean|)"
         R"(convertLegacySharedObject|saveToSharedObject))\b)",
         "values carried as they are (lists, maps, copies, stores): no number of theirs is placed, timed or "
         "moved by; the engine classes' members by name are walked by NumberWalkTest"},
        // The game's own values, carried as they are.
        {R"(^velmora::(Script::(asBoolean|sameAs|sameAsAny|hasValue|isPrimitive|strCompare|strCompareAfter|)"
         R"(strCompareBefore|getDefaultValue|newgroundsHelper|defaultURLHandler|propertyChanged|setGameAttribute|)"
         R"(setValueForScene|saveData|asNumber)|Engine::(setGameAttribute|setValue)|Actor::(setActorValue|setValue)|)"
         R"(ActorScript::setValue|BehaviorManager::setAttribute|Attribute::Attribute)\()",
         "the game's own values (attributes, saved data, comparisons, conversions) carried as they are: no number "
         "of theirs is placed, timed or moved by"},
        // Names, not numbers.
        {R"(^velmora::Script::(isKeyDown|isKeyPressed|isKeyReleased|simulateKeyPress|simulateKeyRelease|)"
         R"(getTilesetIDByName)\()",
         "a control or a tileset named by its text: no number is taken"},
        {R"(^velmora::Script::(playSound|loopSound|getSoundLength)\(const velmora::Value)",
         "a sound given as its object: anything else plays nothing (and says nothing, as the sound tests ask); no "
         "number is taken"},
        // The engine's own clock and events.
        {R"(^velmora::(Engine::(update|postUpdate|begin|loadScene|dispatchPosition|onKeyDown|soundFinished|)"
         R"(seedRandom)|Actor::(update|innerUpdate|internalUpdate|addContact|addRegionContact|refusedSpeeds|)"
         R"(initBody)|ActorRegistry::(updateActors|visitGroup|addGroup))\()",
         "the engine's own frame, scene-load and event entries: called by its frame loop with its own clock, by "
         "its contact listener and by the platform's events, never with a game's number"},
        // Made by the data loader.
        {R"(^velmora::(ActorType::ActorType|Animation::Animation|Sprite::Sprite|Font::Font|Atlas::Atlas|)"
         R"(Tileset::Tileset|Tile::Tile|Sound::Sound|AutotileFormat::AutotileFormat|Scene::Scene|Scene::readRawLayers?|)"
         R"(ImageBackground::ImageBackground|ScrollingBackground::ScrollingBackground|ColorBackground::ColorBackground|)"
         R"(GradientBackground::GradientBackground|Group::Group|Behavior::Behavior|Resource::Resource|)"
         R"(Layer::Layer|RegularLayer::RegularLayer|BackgroundLayer::BackgroundLayer|Attribute::parseID|RandomSeed::choose|)"
         R"(LayerStack::initLayers|Data::(loadAtlas|loadBehaviorFromMbs|loadResourceFromMbs|resource|unloadAtlas)|)"
         R"(ScnCursor::|ScnReader::|SceneGeometry::|ImageBackground::framePath|ScrollingBitmap::ScrollingBitmap|)"
         R"((Resource|Sprite|Tileset|ImageBackground|BackgroundLayer)::reload(Graphics)?)\()",
         "resources, layers, attributes and scenes the data loader makes from the data files (their numbers are the files', "
         "checked where they are read); a game reaches them through the entries walked"},
        // The engine's own frame and drawing.
        {R"(^velmora::((Animation::update|Animation::updateAll|AbstractAnimation::update|BitmapAnimation::update|)"
         R"(BackgroundLayer::(updateAnimation|updatePosition|place)|Layer::updatePosition|)"
         R"(LayerStack::(placeLayers|updatePositions)|RegularLayer::(place|updatePosition)|)"
         R"(ScrollingBitmap::(update|place)|Tile::update|TweenManager::update|TweenObject::update|)"
         R"(TimedTask::update|TimedTaskList::update|Transition::update|CrossfadeTransition::update|)"
         R"(SlideTransition::update|ScreenFade::update|StatsOverlay::frame|VelmoraPreloader::onUpdate|)"
         R"(Region::innerUpdate|RegionRegistry::updateRegions|Input::beginFrame|Input::showEdgesDueBy|)"
         R"(PhysicsWorld::step|JointRegistry::applySlidingMotors|ActorGroups::visitGroup)\(|)"
         R"(PhysicsDebugDraw::|(Background|ColorBackground|GradientBackground|ImageBackground)::draw\(|)"
         R"(TileLayer::draw\(|Mask::debugDraw\(|Tileset::(cellOf|getImageSourceForTile)\(|Tile::(getSource|sourceRect)\(|)"
         R"(ScrollingBitmap::imageAt\(|TweenObject::(_tween|update)\(|ActorLayers::|ImageBackground::drawRepeated\(|)"
         R"(TileLayer::TileLayer\(int, const velmora::Scene))",
         "the engine's own frame and drawing: called by its frame loop with its own clock, by the renderer and "
         "by Box2D's debug drawing, never with a game's number"},
        {R"(^velmora::Input::onJoy(AxisMove|BallMove|ButtonDown|ButtonUp|HatMove|Disconnected)\()",
         "a connected controller's own handlers: bound by onJoystickConnected to the device's state and called "
         "with the device's numbers (axis values the platform scales into -1..1 from its 16-bit readings, the "
         "button, hat and ball numbers and the device id it reports), never with a game's"},
        {R"(^velmora::Scale::Scale\()",
         "the asset scales are the five shared instances Scale names; the engine takes a scale only by its name "
         "(Scale::fromString) and never reads one a caller made"},
        {R"(^velmora::SimpleCollisionTable::at\()",
         "an index into a table its caller walks by the table's size, as a standard container's operator[]"},
        {R"(^velmora::rectangleFrom\()", "a rectangle read by name: walked by NumberWalkTest's maps and lists"},
        {R"(^velmora::(Engine|Script)::switchScene\()",
         "changes the scene under the walk; its ID takes the same Int conversion as getActor's, and a scene the "
         "game lacks loads the first scene (the scene lifecycle's tests)"},
        // The physics side's helpers behind the walked entries.
        {R"(^velmora::ActorBody::)",
         "an actor's body side, called only by the actor's own entries (Actor::initBody and scaleBody, and "
         "switchAnimation's refit with the origin the data files give an animation), which check their numbers first"},
        {R"(^velmora::RegionShapes::(createBody|resize)\()",
         "a region's or terrain's body and fixtures, made and resized only by Region and Terrain (their setup and "
         "setRegionSize) once the place and size were taken: walked through RegionRegistry's create* and setRegionSize"},
        {R"(^velmora::RegionShapes::refused(Place|BoxSize|Side|Radius|Resize)\()",
         "the number rule of regions and terrain itself: it answers whether a place or size is refused, for every "
         "region and terrain entry (walked)"},
        {R"(^velmora::PhysicsWorld::(massSafe|usableMass)\()",
         "questions that keep nothing: whether the solver handles a mass, or a body's shapes with one more of that "
         "density; the entries that set masses and add shapes refuse on the answer (Actor::setMass, setAngularMass, "
         "createFixture, walked)"},
    };
    return out;
}

// Reads the list into a map from an entry's signature to the header that declares it. Overloads
// differ in their parameter types and stay apart; a signature listed twice is kept once, with the
// header of its later line. The map's order also sorts the test's report of missing entries.
std::map<std::string, std::string> listedEntries() {
    std::map<std::string, std::string> out;
    // A path that cannot be opened raises no error here: the first getline fails, the map stays
    // empty and the size check in the test reports it.
    std::ifstream in(VELMORA_NUMBER_ENTRIES);
    std::string line;
    while (std::getline(in, line)) {
        // The first tab splits the line: velmora::Grid::getTile(int, int), a tab and
        // models/collision/Grid.h give the signature as key and the path as value. Blank lines and
        // lines without a tab are passed over.
        const auto tab = line.find('\t');
        if (tab == std::string::npos) continue;
        out[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return out;
}

// Checks the list and the rows against each other in both directions. Each listed entry must have
// either rows or a matching pattern, but not both; then each row must name a listed entry and each
// pattern must have matched one. The checks after the first are EXPECTs, so one run reports the
// disagreements together.
TEST(NumberEntryListTest, EveryPublicEntryTakingANumberIsWalkedOrLeftOutWithWhy) {
    const std::map<std::string, std::string> listed = listedEntries();
    // Fatal, unlike the later checks: with an empty list each row would be reported as undeclared
    // and each pattern as unused, which would hide the cause. 501 entries pass, 500 do not.
    ASSERT_GT(listed.size(), 500u) << "the headers' list " << VELMORA_NUMBER_ENTRIES << " was not read";
    // The rows' names are compared with the list character by character, so a changed parameter
    // type makes a row stale just as a renamed method does.
    std::set<std::string> walked;
    // insert gives false in second for a name already in the set, so two rows for one entry fail
    // here even when they stand in different groups.
    for (const auto& group : entrywalk::groups())
        for (const auto& row : group.rows) EXPECT_TRUE(walked.insert(row.entry).second) << row.entry << " walked twice";
    // Compiled once before the loop, as each may be tried against hundreds of entries. A malformed
    // pattern throws std::regex_error here and fails the test. This vector, the counts in used and
    // the records share one index.
    std::vector<std::regex> patterns;
    for (const LeftOutEntries& l : leftOutOfTheWalk()) patterns.emplace_back(l.pattern);
    std::vector<int> used(patterns.size(), 0);
    std::vector<std::string> missing;
    int left = 0;
    for (const auto& [entry, header] : listed) {
        // Joined again with the tab, as some patterns look at the header path alone.
        const std::string line = entry + "\t" + header;
        const bool isWalked = walked.count(entry) > 0;
        bool out = false;
        // Stops at the first match, so an entry adds to one count. If patterns 2 and 7 both match,
        // used[2] grows and used[7] does not; pattern 7 then needs some other entry to pass the
        // check on unused reasons.
        for (std::size_t i = 0; i < patterns.size(); ++i) {
            if (std::regex_search(line, patterns[i])) {
                ++used[i];
                out = true;
                break;
            }
        }
        // An entry with rows must not have an excuse too, as one of them would be out of date. It
        // has already added to the pattern's count, but it is not counted as left out.
        if (isWalked) {
            EXPECT_FALSE(out) << entry << " is walked and left out";
            continue;
        }
        if (out) {
            ++left;
            continue;
        }
        // Collected instead of failing at once, so that a single message can list them all with
        // their headers.
        missing.push_back(entry + "  (" + header + ")");
    }
    std::ostringstream list;
    for (const std::string& m : missing) list << "\n  " << m;
    EXPECT_TRUE(missing.empty()) << missing.size() << " public entries taking a number are neither walked nor left "
                                 << "out with a reason:" << list.str();
    for (const std::string& entry : walked) EXPECT_TRUE(listed.count(entry)) << entry << " has rows but no header declares it";
    // A count of 0 means that the pattern matches nothing in the list, or that the patterns above
    // it took all its entries.
    for (std::size_t i = 0; i < patterns.size(); ++i)
        EXPECT_GT(used[i], 0) << "the reason \"" << leftOutOfTheWalk()[i].why << "\" leaves nothing out";
    // Printed after failed EXPECTs too, but not when the list was too short, since ASSERT has
    // returned by then. When all checks pass the numbers add up: of 900 entries with 600 walked,
    // 300 are left out and 0 are neither.
    std::cout << "[ walk     ] " << listed.size() << " entries in the headers: " << walked.size() << " walked, " << left
              << " left out with a reason, " << missing.size() << " neither\n";
}

}  // namespace
}  // namespace velmora::testing
