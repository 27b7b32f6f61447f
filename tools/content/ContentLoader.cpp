/*
 * Reads a content folder of JSON files into a ContentModel and stops at the first fault with a
 * SourceError that names the file and the place in it. load() hands the work to a Loader, whose
 * run() reads the game file, behaviours, resources and scenes in that order, so that references to
 * earlier parts can be checked at once; forward references wait in lists until their targets are
 * read. A scene that names a template first passes through expandTemplate(), which fills in the
 * parameters and merges the scene over the result. decodeText() stands apart and turns stored text
 * into code points.
 */
#include "content/ContentLoader.h"
#include "content/QuoteTable.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <tuple>

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace tools {

namespace {

// A parsed source file; kept alive for the JsonNodes that point into it.
struct Source {
    std::string file; // as shown in messages, relative to the content folder's parent
    Json doc;
};

// For a content folder /game/content, the file /game/content/scenes/a.json is shown as
// "content/scenes/a.json". If no relative path exists, the full path is shown instead.
std::string displayName(const fs::path& contentDir, const fs::path& file) {
    fs::path rel = file.lexically_relative(contentDir.parent_path());
    return rel.empty() ? file.string() : rel.generic_string();
}

// Both an unreadable file and a syntax error become a SourceError with an empty path, because
// there is no parsed document yet in which a place could be named.
Json parseFile(const fs::path& path, const std::string& shown) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SourceError(shown, "", "cannot read the file");
    std::stringstream text;
    text << in.rdbuf();
    try {
        return Json::parse(text.str());
    } catch (const Json::parse_error& e) {
        throw SourceError(shown, "", std::string("not valid JSON: ") + e.what());
    }
}

// Lists the .json files directly inside dir, without going into subfolders; scenes/templates is
// therefore not read as scenes. A missing folder gives an empty list, which makes these folders
// optional. Sorting matters because directory order is unspecified, and the read order decides the
// order in the model and which of two duplicates is reported.
std::vector<fs::path> jsonFiles(const fs::path& dir) {
    std::vector<fs::path> out;
    if (!fs::is_directory(dir)) return out;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file() && entry.path().extension() == ".json") out.push_back(entry.path());
    std::sort(out.begin(), out.end());
    return out;
}

// A JSON number is taken as the colour value unchanged. For texts, "#FF8000" gives 0xFFFF8000 with
// alpha (opaque) and 0x00FF8000 without; the nine-character form "#80FF8000" is accepted with
// alpha only. The code relies on fail() not returning, both here and inside hex.
std::uint32_t parseColor(const JsonNode& n, bool withAlpha) {
    if (n.isNumber()) return std::uint32_t(n.asInt());
    std::string s = n.asString();
    // Called with six or eight digits, so the value fits 32 bits. A wrong digit reports the whole
    // colour text rather than the digit.
    auto hex = [&](const std::string& digits) {
        std::uint32_t v = 0;
        for (char c : digits) {
            int d;
            if (c >= '0' && c <= '9') d = c - '0';
            else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
            else n.fail("bad colour \"" + s + "\" (#RRGGBB or #AARRGGBB)");
            v = v * 16 + std::uint32_t(d);
        }
        return v;
    };
    if (s.size() == 7 && s[0] == '#') return (withAlpha ? 0xFF000000u : 0u) | hex(s.substr(1));
    if (s.size() == 9 && s[0] == '#' && withAlpha) return hex(s.substr(1));
    n.fail("bad colour \"" + s + "\" (" + (withAlpha ? "#RRGGBB or #AARRGGBB" : "#RRGGBB") + ")");
}

std::pair<float, float> readPair(const JsonNode& n) {
    if (n.size() != 2) n.fail("expected [x, y]");
    return {float(n[0].asNumber()), float(n[1].asNumber())};
}

// Natural typing of a JSON value: whole numbers stay integers, others floats.
DataValue naturalValue(const JsonNode& n) {
    // Null returns this value untouched, so its kind is the default of DataValue. Lists and maps
    // call the function again for their contents, and an entry inside them is typed by its own
    // form.
    DataValue v;
    if (n.isNull()) return v;
    if (n.isBool()) {
        v.kind = DataValue::Kind::Bool;
        v.b = n.asBool();
    } else if (n.raw().is_number_integer() || n.raw().is_number_unsigned()) {
        v.kind = DataValue::Kind::Int;
        v.i = n.asInt();
    } else if (n.isNumber()) {
        // 1.0 and 1e3 land here too: the parser stores a number written with a point or an
        // exponent as floating, even when its value is whole.
        v.kind = DataValue::Kind::Float;
        v.f = float(n.asNumber());
    } else if (n.isString()) {
        v.kind = DataValue::Kind::String;
        v.s = n.asString();
    } else if (n.isArray()) {
        v.kind = DataValue::Kind::List;
        for (const JsonNode& item : n.items()) v.items.push_back(naturalValue(item));
    } else if (n.isObject()) {
        v.kind = DataValue::Kind::Map;
        for (const std::string& k : n.keys()) v.entries.emplace_back(k, naturalValue(n.at(k)));
    }
    return v;
}

// The attribute types a behaviour may declare. Each has a branch in typedValue(); a type added
// here alone would fall through to that function's last branch and be stored by its JSON form,
// with no check of its own.
const std::set<std::string> kAttributeTypes = {
    "number", "int", "float", "boolean", "bool", "text", "color", "list", "map", "actortype", "sound",
    "font", "scene", "actor", "region", "joint", "actorgroup", "control", "effect", "animation", "game-attribute"};

const std::set<std::string> kBlendModes = {"add",     "alpha",    "darken", "difference", "erase",
                                           "hardlight", "invert", "lighten", "multiply",  "normal",
                                           "overlay", "screen",   "subtract"};

// One Loader serves one load: run() fills model_ step by step and moves it out at the end. The ID
// and name tables beside model_ hold what has been read so far and answer the reference checks.
// Checks whose target may come later are stored with their JsonNode, so that a late failure still
// points at the right place.
class Loader {
public:
    // A path with a trailing slash keeps an empty last part after normalising. Dropping it matters
    // to displayName(), which takes the parent: "/game/content/" has the parent "/game/content",
    // and messages would then lose the "content/" prefix.
    explicit Loader(const std::string& dir) : dir_(fs::absolute(dir).lexically_normal()) {
        if (dir_.filename().empty()) dir_ = dir_.parent_path();
    }

    // The order carries the checks. Groups, game attributes and autotile formats come from the
    // game file; attachments need the behaviours; scenes need the finished resources. Late checks
    // run once the scenes are known, and the quote table follows because it also fills placed
    // actors and needs the full charset. Atlases are finished last, when the set of resource IDs
    // is complete.
    ContentModel run() {
        readGame();
        readBehaviors();
        for (const fs::path& p : jsonFiles(dir_ / "resources")) readResources(p);
        resolveActorTypes();
        for (const fs::path& p : jsonFiles(dir_ / "scenes")) readScene(p);
        for (auto& [node, check] : lateChecks_) check();
        if (fs::exists(dir_ / "texts" / "quotes.json")) applyQuoteTable(dir_ / "texts" / "quotes.json");
        finishAtlases();
        // The files were read in name order, where "10.json" comes before "2.json".
        std::sort(model_.scenes.begin(), model_.scenes.end(),
                  [](const SceneDef& a, const SceneDef& b) { return a.id < b.id; });
        // model_ is a member, so it needs an explicit move to avoid a copy; the Loader must not be
        // used after this.
        return std::move(model_);
    }

private:
    fs::path dir_;
    // Held through unique_ptr because JsonNodes keep pointers to doc: when the vector grows, the
    // pointers move but the Source objects stay where they are.
    std::vector<std::unique_ptr<Source>> sources_;
    ContentModel model_;
    std::map<int, SourceRef> resourceIDs_;           // every resource ID with where it was defined
    std::map<int, std::string> resourceKinds_;       // ID -> "sprite", "actortype", ...
    // Names are the keys by which actor types, scenes and the quote table refer to behaviours; see
    // behaviorNamed().
    std::map<std::string, int> behaviorByName_;
    std::map<int, std::string> behaviorName_;
    std::map<int, SourceRef> sceneIDs_;
    // Starts with the engine's own groups, so content can refer to them without declaring them.
    // readGame() adds the others.
    std::set<int> groupIDs_ = {-2, 0, 1, 2, 3};
    std::set<std::string> gameAttributeNames_;
    // Checks that need everything read. Each one throws through its own copy of the node, and
    // run() calls them after the last scene.
    std::vector<std::pair<JsonNode, std::function<void()>>> lateChecks_;
    std::vector<std::pair<JsonNode, int>> pendingActorTypeSprites_; // node of "sprite", sprite ID
    // Set by the first atlas whose members are "all"; a second such atlas is an error.
    bool allMembers_ = false;

    // Parses the file, stores it in sources_ for the life of the Loader and returns a node for its
    // root. Nodes copied into the pending lists stay usable for that reason.
    JsonNode open(const fs::path& path) {
        auto src = std::make_unique<Source>();
        src->file = displayName(dir_, path);
        src->doc = parseFile(path, src->file);
        sources_.push_back(std::move(src));
        return JsonNode(&sources_.back()->doc, sources_.back()->file);
    }

    static SourceRef ref(const JsonNode& n) { return {n.file(), n.path()}; }

    // All kinds of resource share one set of IDs: a sprite 5 and a sound 5 clash. The first claim
    // is kept with its place, so the message for the second can point to it.
    void claimResource(const JsonNode& idNode, int id, const std::string& kind) {
        auto it = resourceIDs_.find(id);
        if (it != resourceIDs_.end())
            idNode.fail("duplicate resource ID " + std::to_string(id) + " (already used at " + it->second.file + ": " +
                        it->second.path + ")");
        resourceIDs_[id] = ref(idNode);
        resourceKinds_[id] = kind;
    }

    // Separates an unknown ID from an ID of the wrong kind. It can answer only for resources
    // already claimed, so a caller must run after they are read or put the call into lateChecks_.
    void requireResource(const JsonNode& n, int id, const std::string& kind) {
        auto it = resourceKinds_.find(id);
        if (it == resourceKinds_.end()) n.fail("no " + kind + " resource has ID " + std::to_string(id));
        if (it->second != kind)
            n.fail("resource " + std::to_string(id) + " is a " + it->second + ", not a " + kind);
    }

    // A bare file name is required. The shortest that passes has five characters, such as "a.svg",
    // and the length test also keeps the subtraction before substr() from wrapping round. Finding
    // the file here reports a missing image before any rendering starts.
    void requireImage(const JsonNode& n, const std::string& svg) {
        if (svg.find('/') != std::string::npos || svg.size() < 5 || svg.substr(svg.size() - 4) != ".svg")
            n.fail("an image is the name of an .svg file in content/graphics");
        if (!fs::is_regular_file(dir_ / "graphics" / svg)) n.fail("missing image content/graphics/" + svg);
    }

    // ---- texts/quotes.json -------------------------------------------------

    // The quote table's columns go into every attachment of its behaviour
    // (actor types and placed actors) that does not set them itself.
    void applyQuoteTable(const fs::path& path) {
        JsonNode root = open(path);
        QuoteTable table = QuoteTable::read(root, model_.charset);
        const BehaviorDef* def = behaviorNamed(table.behavior);
        if (!def) root.at("behavior").fail("no behaviour is named \"" + table.behavior + "\"");
        // The pointers lead into table.columns, so table has to stay alive until the last fill()
        // below.
        std::vector<std::pair<int, const DataValue*>> values;
        for (const auto& [name, value] : table.columns) {
            const AttributeDef* ad = nullptr;
            for (const AttributeDef& a : def->attributes)
                if (a.name == name) ad = &a;
            // Each column needs a list attribute of the same name in the behaviour. This is
            // checked before anything is filled, so the columns are known to fit when the loops
            // below start.
            if (!ad || ad->type != "list")
                root.at("behavior").fail("behaviour " + table.behavior + " needs a list attribute \"" + name + "\"");
            values.emplace_back(ad->id, &value);
        }
        // Works on attachments that already exist and does not attach the behaviour to an actor
        // that lacks it. A value given in the content wins over the table. values and types must
        // grow together, since the type at an index belongs to the value at the same index.
        auto fill = [&](BehaviorAttachment& att) {
            if (att.behaviorID != def->id) return;
            for (const auto& [id, value] : values) {
                bool set = false;
                for (const auto& v : att.values) set = set || v.first == id;
                if (set) continue;
                att.values.emplace_back(id, *value);
                att.types.push_back("list");
            }
        };
        for (ActorTypeDef& t : model_.actorTypes)
            for (BehaviorAttachment& att : t.behaviors) fill(att);
        for (SceneDef& s : model_.scenes)
            for (ActorInstanceDef& a : s.actors)
                for (BehaviorAttachment& att : a.behaviors) fill(att);
    }

    // ---- game.json -------------------------------------------------------

    void readGame() {
        fs::path path = dir_ / "game.json";
        if (!fs::exists(path)) throw SourceError(displayName(dir_, path), "", "missing: the game model is required");
        JsonNode root = open(path);
        std::set<std::string> groupNames;
        // Groups are read before the collision pairs because the pairs are checked against
        // groupIDs_, which this loop extends.
        if (auto groups = root.get("groups")) {
            for (const JsonNode& g : groups->items()) {
                GroupDef def{g.getInt("id"), g.getString("name")};
                g.finish();
                if (def.id < 4)
                    g.at("id").fail("group IDs below 4 are the engine's own (Regions -2, Players 0, Terrain 1, "
                                    "Doodads 2, Actors 3)");
                // insert() reports whether the ID is new, so a single call both tests and records
                // it.
                if (!groupIDs_.insert(def.id).second) g.at("id").fail("duplicate group ID " + std::to_string(def.id));
                if (!groupNames.insert(def.name).second) g.at("name").fail("duplicate group name " + def.name);
                model_.game.groups.push_back(def);
            }
        }
        if (auto pairs = root.get("collisionPairs")) {
            for (const JsonNode& p : pairs->items()) {
                if (p.size() != 2) p.fail("a collision pair is [group, group]");
                int a = p[0].asInt(), b = p[1].asInt();
                // Both ends are tested in turn so that the message points at the wrong one: for
                // [4, 99] with no group 99, the node reported is the second.
                for (int k = 0; k < 2; ++k)
                    if (!groupIDs_.count(k == 0 ? a : b))
                        p[std::size_t(k)].fail("no group has ID " + std::to_string(k == 0 ? a : b));
                model_.game.collisionPairs.emplace_back(a, b);
            }
        }
        if (auto atlases = root.get("atlases")) {
            std::set<int> ids;
            for (const JsonNode& a : atlases->items()) {
                AtlasDef def;
                def.id = a.getInt("id");
                def.name = a.getString("name");
                def.allScenes = a.getBool("allScenes", false);
                JsonNode members = a.at("members");
                if (members.isString()) {
                    if (members.asString() != "all") members.fail("members: a list of resource IDs, or \"all\"");
                    if (allMembers_) members.fail("only one atlas can hold \"all\" resources");
                    allMembers_ = true;
                    // A marker for "all": no resource has been read at this point. finishAtlases()
                    // replaces it with the real IDs.
                    def.members = {-1};
                } else {
                    for (const JsonNode& m : members.items()) {
                        int id = m.asInt();
                        def.members.push_back(id);
                        // The member may be of any resource kind, so only its existence is tested.
                        // The node is captured by value, because m is gone by the time the check
                        // runs.
                        lateChecks_.emplace_back(m, [this, m, id] {
                            if (!resourceKinds_.count(id)) m.fail("no resource has ID " + std::to_string(id));
                        });
                    }
                }
                a.finish();
                if (!ids.insert(def.id).second) a.at("id").fail("duplicate atlas ID " + std::to_string(def.id));
                model_.game.atlases.push_back(def);
            }
        }
        if (auto formats = root.get("autotileFormats")) {
            for (const JsonNode& f : formats->items()) {
                AutotileFormatDef def{f.getInt("id"), f.getString("name")};
                f.finish();
                for (const AutotileFormatDef& other : model_.game.autotileFormats)
                    if (other.id == def.id) f.at("id").fail("duplicate autotile format ID " + std::to_string(def.id));
                model_.game.autotileFormats.push_back(def);
            }
        }
        if (auto attrs = root.get("gameAttributes")) {
            for (const std::string& k : attrs->keys()) {
                // Game attributes have no declared type, so the JSON form decides: 5 becomes an
                // integer, 5.5 a float. The names are kept for attributes of type
                // "game-attribute", which typedValue() checks against them.
                model_.game.gameAttributes.emplace_back(k, naturalValue(attrs->at(k)));
                gameAttributeNames_.insert(k);
            }
        }
        root.finish();
    }

    void finishAtlases() {
        // Runs after the resource files, when resourceKinds_ is complete. The map is ordered by
        // ID, so an "all" atlas lists its members in ascending order.
        for (AtlasDef& a : model_.game.atlases) {
            if (a.members == std::vector<int>{-1}) {
                a.members.clear();
                for (auto& [id, kind] : resourceKinds_) a.members.push_back(id);
            }
        }
    }

    // ---- behaviors.json --------------------------------------------------

    DataValue typedValue(const JsonNode& n, const std::string& type) {
        // Converts a value to the declared attribute type rather than by its JSON form: 3 for a
        // "number" is stored as the float 3. Null is accepted for every type and gives a default
        // DataValue. References are checked at once if their targets have been read by now, and
        // otherwise through lateChecks_.
        DataValue v;
        if (n.isNull()) return v;
        // Shared by the types that hold a resource ID. The check is postponed because behaviour
        // defaults are read before any resource file, and an actor type may refer to a resource in
        // a later file.
        auto resource = [&](const std::string& kind) {
            v.kind = DataValue::Kind::Int;
            v.i = n.asInt();
            // -1 passes without a check, so it can be given where no resource is meant.
            if (v.i != -1) {
                int id = v.i;
                lateChecks_.emplace_back(n, [this, n, id, kind] { requireResource(n, id, kind); });
            }
        };
        if (type == "number" || type == "float") {
            v.kind = DataValue::Kind::Float;
            v.f = float(n.asNumber());
        } else if (type == "int" || type == "actor" || type == "region" || type == "joint") {
            v.kind = DataValue::Kind::Int;
            v.i = n.asInt();
        } else if (type == "actorgroup") {
            v.kind = DataValue::Kind::Int;
            v.i = n.asInt();
            // Can be tested straight away, since the groups come from the game file, which run()
            // reads first.
            if (!groupIDs_.count(v.i)) n.fail("no group has ID " + std::to_string(v.i));
        } else if (type == "boolean" || type == "bool") {
            v.kind = DataValue::Kind::Bool;
            v.b = n.asBool();
        } else if (type == "color") {
            v.kind = DataValue::Kind::Int;
            // Alpha is not accepted in a text colour here, so "#FF8000" is stored as 0x00FF8000,
            // or 16744448.
            v.i = std::int32_t(parseColor(n, false));
        } else if (type == "text" || type == "control" || type == "effect" || type == "animation") {
            v.kind = DataValue::Kind::String;
            v.s = n.asString();
        } else if (type == "game-attribute") {
            v.kind = DataValue::Kind::String;
            v.s = n.asString();
            // The names were collected by readGame(), so no late check is needed.
            if (!gameAttributeNames_.count(v.s)) n.fail("no game attribute is named \"" + v.s + "\"");
        } else if (type == "actortype") {
            resource("actortype");
        } else if (type == "sound") {
            resource("sound");
        } else if (type == "font") {
            resource("font");
        } else if (type == "scene") {
            v.kind = DataValue::Kind::Int;
            v.i = n.asInt();
            int id = v.i;
            // Scenes are read last, and a scene may also refer to one in a later file, so the ID
            // is looked up when all of them are known.
            lateChecks_.emplace_back(n, [this, n, id] {
                if (!sceneIDs_.count(id)) n.fail("no scene has ID " + std::to_string(id));
            });
        } else if (type == "list") {
            if (!n.isArray()) n.fail("a list attribute takes an array");
            // The elements are typed by their JSON form, since an attribute declares no element
            // type; a colour text inside a list stays a text.
            v = naturalValue(n);
        } else if (type == "map") {
            if (!n.isObject()) n.fail("a map attribute takes an object");
            v = naturalValue(n);
        } else {
            v = naturalValue(n);
        }
        return v;
    }

    // behaviors.json, then every behaviors/*.json (the game's behaviours by
    // area); IDs and names are unique across all of them.
    void readBehaviors() {
        // Both the single file and the folder are optional, and the single file comes first. The
        // ids map is shared by the calls below, which is what makes a duplicate visible across
        // files.
        std::vector<fs::path> paths;
        if (fs::exists(dir_ / "behaviors.json")) paths.push_back(dir_ / "behaviors.json");
        for (const fs::path& p : jsonFiles(dir_ / "behaviors")) paths.push_back(p);
        std::map<int, SourceRef> ids;
        for (const fs::path& path : paths) readBehaviorFile(path, ids);
    }

    // Adds the file's behaviours to the model and to the two name tables. A behaviour is recorded
    // in those tables before its attributes are read, but any fault ends the load, so a half-read
    // behaviour does not remain in use.
    void readBehaviorFile(const fs::path& path, std::map<int, SourceRef>& ids) {
        JsonNode root = open(path);
        for (const JsonNode& b : root.at("behaviors").items()) {
            BehaviorDef def;
            def.source = ref(b);
            def.id = b.getInt("id");
            def.name = b.getString("name");
            // The class name falls back to the behaviour's name, so it is needed only where the
            // two differ.
            def.className = b.getString("class", def.name);
            def.type = b.getString("type");
            if (def.type != "actor" && def.type != "scene") b.at("type").fail("type is \"actor\" or \"scene\"");
            def.event = b.getBool("event", false);
            def.description = b.getString("description", "");
            if (ids.count(def.id)) b.at("id").fail("duplicate behaviour ID " + std::to_string(def.id));
            ids[def.id] = ref(b);
            if (behaviorByName_.count(def.name)) b.at("name").fail("duplicate behaviour name " + def.name);
            behaviorByName_[def.name] = def.id;
            behaviorName_[def.id] = def.name;
            std::set<int> attrIDs;
            std::set<std::string> attrNames;
            if (auto attrs = b.get("attributes")) {
                // A missing ID continues from the attribute before it: with IDs none, none, 10,
                // none the result is 0, 1, 10, 11. Inserting an attribute without an ID therefore
                // renumbers those after it up to the next explicit ID.
                int next = 0;
                for (const JsonNode& a : attrs->items()) {
                    AttributeDef ad;
                    ad.id = a.getInt("id", next);
                    next = ad.id + 1;
                    ad.name = a.getString("name");
                    ad.fullName = a.getString("fullname", ad.name);
                    ad.type = a.getString("type");
                    if (!kAttributeTypes.count(ad.type)) a.at("type").fail("unknown attribute type \"" + ad.type + "\"");
                    ad.hidden = a.getBool("hidden", false);
                    // The default goes through the same conversion as a given value, so it has to
                    // fit the type read just above.
                    if (auto d = a.get("default")) ad.defaultValue = typedValue(*d, ad.type);
                    a.finish();
                    if (!attrIDs.insert(ad.id).second) a.at("id").fail("duplicate attribute ID " + std::to_string(ad.id));
                    if (!attrNames.insert(ad.name).second) a.at("name").fail("duplicate attribute name " + ad.name);
                    def.attributes.push_back(ad);
                }
            }
            b.finish();
            model_.behaviors.push_back(std::move(def));
        }
        root.finish();
    }

    // Returns a pointer into model_.behaviors, or null for an unknown name. The pointer holds only
    // while the vector does not grow, which is why the function is used after readBehaviors() has
    // finished.
    const BehaviorDef* behaviorNamed(const std::string& name) const {
        auto it = behaviorByName_.find(name);
        if (it == behaviorByName_.end()) return nullptr;
        for (const BehaviorDef& b : model_.behaviors)
            if (b.id == it->second) return &b;
        return nullptr;
    }

    // {"Behaviour name": {"attribute name": value, ...}, ...}
    std::vector<BehaviorAttachment> readAttachments(const JsonNode& n, const std::string& ownerKind) {
        // Builds one attachment per behaviour named in the object. Only the attributes given there
        // are stored; the defaults stay in the behaviour's definition. ownerKind is "actor" or
        // "scene" and must equal the type of the behaviour, so a scene behaviour cannot be put on
        // an actor.
        std::vector<BehaviorAttachment> out;
        for (const std::string& name : n.keys()) {
            JsonNode values = n.at(name);
            const BehaviorDef* def = behaviorNamed(name);
            if (!def) values.fail("no behaviour is named \"" + name + "\"");
            if (def->type != ownerKind)
                values.fail("behaviour " + name + " is a " + def->type + " behaviour, not a " + ownerKind + " behaviour");
            BehaviorAttachment att;
            att.behaviorID = def->id;
            // The engine hides every attribute of an event sheet: a value given
            // here would never reach the game.
            if (def->event && !values.keys().empty())
                values.at(values.keys().front())
                    .fail("behaviour " + name + " is an event sheet: the game takes no attribute values for it");
            for (const std::string& attrName : values.keys()) {
                JsonNode v = values.at(attrName);
                const AttributeDef* ad = nullptr;
                for (const AttributeDef& a : def->attributes)
                    if (a.name == attrName) ad = &a;
                if (!ad) v.fail("behaviour " + name + " has no attribute \"" + attrName + "\"");
                // The value is converted by the attribute's declared type, and the type is stored
                // at the same index. applyQuoteTable() extends the two lists in the same way.
                att.values.emplace_back(ad->id, typedValue(v, ad->type));
                att.types.push_back(ad->type);
            }
            out.push_back(std::move(att));
        }
        return out;
    }

    // Finds the event sheet by a name made from the owner's ID: "events": true on actor type 12
    // asks for the behaviour "ActorEvents_12". Changing the ID of an owner therefore means
    // renaming its sheet. With false the result is -1.
    int eventSheet(const JsonNode& n, const std::string& prefix, int ownerID, const std::string& kind) {
        if (!n.asBool()) return -1;
        std::string name = prefix + std::to_string(ownerID);
        const BehaviorDef* def = behaviorNamed(name);
        if (!def) n.fail("\"events\": no behaviour is named " + name);
        if (!def->event || def->type != kind) n.fail("behaviour " + name + " is not a " + kind + " event sheet");
        return def->id;
    }

    // ---- resources/*.json --------------------------------------------------

    std::vector<int> readDurations(const JsonNode& n, int frames) {
        // One number stands for all frames: 100 with 4 frames gives 100, 100, 100, 100. A list
        // must have exactly one entry per frame. Zero is allowed here, unlike in the durations of
        // a special tile.
        std::vector<int> out;
        if (n.isNumber()) out.assign(std::size_t(frames), n.asInt());
        else
            for (const JsonNode& d : n.items()) out.push_back(d.asInt());
        if (int(out.size()) != frames)
            n.fail("expected " + std::to_string(frames) + " durations, found " + std::to_string(out.size()));
        for (int d : out)
            if (d < 0) n.fail("durations must not be negative");
        return out;
    }

    // Reads one collision shape. fallbackID is used when the shape has no ID of its own.
    Shape readShape(const JsonNode& s, int fallbackID) {
        Shape shape;
        shape.id = s.getInt("id", fallbackID);
        // Counting the three fields first rejects a shape that has none or several of them; the
        // chain below would otherwise take the first it finds.
        int kinds = int(s.has("box")) + int(s.has("circle")) + int(s.has("polygon"));
        if (kinds != 1) s.fail("a shape has exactly one of \"box\" [x, y, w, h], \"circle\" [x, y, r], \"polygon\"");
        if (auto b = s.get("box")) {
            if (b->size() != 4) b->fail("box is [x, y, width, height]");
            float x = float((*b)[0].asNumber()), y = float((*b)[1].asNumber());
            float w = float((*b)[2].asNumber()), h = float((*b)[3].asNumber());
            if (w <= 0 || h <= 0) b->fail("box width and height must be positive");
            // A box is stored as its four corners, starting at x, y: [2, 3, 10, 4] becomes (2, 3),
            // (12, 3), (12, 7), (2, 7).
            shape.points = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
        } else if (auto c = s.get("circle")) {
            if (c->size() != 3) c->fail("circle is [x, y, radius] (x, y: top-left of its bounding square)");
            shape.kind = Shape::Kind::Circle;
            shape.x = float((*c)[0].asNumber());
            shape.y = float((*c)[1].asNumber());
            shape.radius = float((*c)[2].asNumber());
            if (shape.radius <= 0) c->fail("radius must be positive");
        } else {
            JsonNode p = s.at("polygon");
            for (const JsonNode& pt : p.items()) shape.points.push_back(readPair(pt));
            if (shape.points.size() < 3 || shape.points.size() > 8) p.fail("a polygon has 3 to 8 points");
        }
        if (auto g = s.get("group")) {
            shape.groupID = g->asInt();
            // -1000 passes although it is in no group list; any other number must be a known
            // group.
            if (shape.groupID != -1000 && !groupIDs_.count(shape.groupID))
                g->fail("no group has ID " + std::to_string(shape.groupID));
        }
        shape.sensor = s.getBool("sensor", false);
        shape.density = float(s.getNumber("density", 1));
        shape.friction = float(s.getNumber("friction", 0));
        shape.restitution = float(s.getNumber("restitution", 0));
        s.finish();
        return shape;
    }

    // Reads a sprite with its animations. The image sizes are not known yet:
    // ContentBuilder::renderArt() fills them in and checks that the sheet divides into across x
    // down frames.
    void readSprite(const JsonNode& s) {
        SpriteDef def;
        def.source = ref(s);
        def.id = s.getInt("id");
        // The claim comes before the other fields, so a duplicate ID is reported ahead of any
        // fault in the sprite's contents.
        claimResource(s.at("id"), def.id, "sprite");
        def.name = s.getString("name");
        def.readableImages = s.getBool("readableImages", false);
        std::set<int> animIDs;
        // Animation IDs continue from the previous one, as attribute IDs do: an animation with ID
        // 5 is followed by 6 unless it says otherwise.
        int next = 0;
        for (const JsonNode& a : s.at("animations").items()) {
            AnimationDef an;
            an.source = ref(a);
            an.id = a.getInt("id", next);
            next = an.id + 1;
            if (!animIDs.insert(an.id).second) a.at("id").fail("duplicate animation ID " + std::to_string(an.id));
            an.name = a.getString("name", an.id == 0 ? "Default" : "Animation " + std::to_string(an.id));
            an.image = a.getString("image");
            requireImage(a.at("image"), an.image);
            if (auto p = a.get("params")) {
                if (!p->isObject()) p->fail("params is an object of parameter names and their texts or numbers");
                for (const std::string& k : p->keys()) {
                    JsonNode v = p->at(k);
                    // Values are kept as text because they are pasted into the image's source. A
                    // number is written as JSON writes it, so 3 gives "3" and 0.5 gives "0.5";
                    // booleans, lists and objects are refused.
                    if (v.isString())
                        an.params.emplace_back(k, v.asString());
                    else if (v.isNumber())
                        an.params.emplace_back(k, v.raw().dump());
                    else
                        v.fail("a parameter is a text or a number");
                }
            }
            an.across = a.getInt("across", 1);
            an.down = a.getInt("down", 1);
            // Needed before the product below is used, and ContentBuilder later divides the image
            // by both numbers.
            if (an.across < 1 || an.down < 1) a.fail("across and down must be at least 1");
            // A sheet need not be full: across 4 and down 2 hold 8 cells, and frames 5 uses five
            // of them. Nine would be refused.
            an.frames = a.getInt("frames", an.across * an.down);
            if (an.frames < 1 || an.frames > an.across * an.down)
                a.at("frames").fail("frames must lie between 1 and across x down");
            an.durations = a.has("durations") ? readDurations(a.at("durations"), an.frames)
                                              : std::vector<int>(std::size_t(an.frames), 100);
            an.loop = a.getBool("loop", true);
            an.sync = a.getBool("sync", false);
            if (auto o = a.get("origin")) {
                auto [ox, oy] = readPair(*o);
                // The conversion cuts off the fraction, so an origin of 7.9 becomes 7.
                an.originX = int(ox);
                an.originY = int(oy);
            }
            if (auto sh = a.get("shapes")) {
                std::vector<Shape> shapes;
                std::set<int> shapeIDs;
                int k = 0;
                for (const JsonNode& shn : sh->items()) {
                    // Here the fallback ID is the position in the list, not the previous ID plus
                    // one. A first shape with ID 1 followed by one without an ID gives 1 twice,
                    // and the load stops.
                    shapes.push_back(readShape(shn, k++));
                    if (!shapeIDs.insert(shapes.back().id).second)
                        shn.fail("duplicate shape ID " + std::to_string(shapes.back().id));
                }
                an.shapes = std::move(shapes);
            }
            a.finish();
            def.animations.push_back(std::move(an));
        }
        if (def.animations.empty()) s.at("animations").fail("a sprite needs at least one animation");
        // Without the field, the animation listed first is the default, whatever its ID. The list
        // is known not to be empty here, so front() is valid.
        def.defaultAnimation = s.getInt("defaultAnimation", def.animations.front().id);
        if (!animIDs.count(def.defaultAnimation))
            s.at("defaultAnimation").fail("no animation has ID " + std::to_string(def.defaultAnimation));
        s.finish();
        model_.sprites.push_back(std::move(def));
    }

    // Reads an actor type. Its group and behaviours can be checked here, because both were read
    // before the resources; its sprite may be in a resource file that is still to come.
    void readActorType(const JsonNode& a) {
        ActorTypeDef def;
        def.source = ref(a);
        def.id = a.getInt("id");
        claimResource(a.at("id"), def.id, "actortype");
        def.name = a.getString("name");
        def.sprite = a.getInt("sprite");
        // Kept with its node for resolveActorTypes(), which run() calls after the last resource
        // file.
        pendingActorTypeSprites_.emplace_back(a.at("sprite"), def.sprite);
        if (auto g = a.get("group")) {
            def.groupID = g->asInt();
            if (!groupIDs_.count(def.groupID)) g->fail("no group has ID " + std::to_string(def.groupID));
        }
        def.physicsMode = a.getInt("physicsMode", 0);
        if (def.physicsMode < 0 || def.physicsMode > 2) a.at("physicsMode").fail("physicsMode is 0, 1 or 2");
        if (auto b = a.get("body")) {
            std::string body = b->asString();
            if (body == "static") def.bodyType = 0;
            else if (body == "kinematic") def.bodyType = 1;
            else if (body == "dynamic") def.bodyType = 2;
            else b->fail("body is \"static\", \"kinematic\" or \"dynamic\"");
        }
        def.fixedRotation = a.getBool("fixedRotation", true);
        def.ignoreGravity = a.getBool("ignoreGravity", true);
        def.continuous = a.getBool("continuous", false);
        def.autoScale = a.getBool("autoScale", true);
        def.pausable = a.getBool("pausable", true);
        def.friction = float(a.getNumber("friction", 0));
        def.restitution = float(a.getNumber("restitution", 0));
        def.mass = float(a.getNumber("mass", 1));
        def.inertia = float(a.getNumber("inertia", 1));
        def.linearDamping = float(a.getNumber("linearDamping", 0));
        def.angularDamping = float(a.getNumber("angularDamping", 0));
        if (auto e = a.get("events")) def.eventSnippetID = eventSheet(*e, "ActorEvents_", def.id, "actor");
        if (auto b = a.get("behaviors")) def.behaviors = readAttachments(*b, "actor");
        a.finish();
        model_.actorTypes.push_back(std::move(def));
    }

    // Comes before the scenes, so a placed actor refers to a type whose sprite is known to exist.
    void resolveActorTypes() {
        for (auto& [node, id] : pendingActorTypeSprites_) requireResource(node, id, "sprite");
    }

    // An entry is a single code or a range with both ends included: [65, 70] and 67 together give
    // the six codes 65 to 70. The entries of several resource files add up, and each call sorts
    // the whole set and drops repeats, so the order in the files does not matter.
    void readCharset(const JsonNode& n) {
        for (const JsonNode& r : n.items()) {
            int lo, hi;
            if (r.isArray()) {
                if (r.size() != 2) r.fail("a range is [first, last]");
                lo = r[0].asInt();
                hi = r[1].asInt();
            } else {
                lo = hi = r.asInt();
            }
            // Codes below 32 are control characters, and the upper bound keeps a code within 16
            // bits. The test also refuses a range written backwards.
            if (lo < 32 || hi < lo || hi > 0xFFFF) r.fail("bad character range");
            for (int c = lo; c <= hi; ++c) model_.charset.push_back(char32_t(c));
        }
        std::sort(model_.charset.begin(), model_.charset.end());
        model_.charset.erase(std::unique(model_.charset.begin(), model_.charset.end()), model_.charset.end());
    }

    // Serves both kinds of font. The default font has ID -1, which ContentBuilder::renderFonts()
    // uses to tell it apart, and it is not claimed as a resource; the caller claims the ID of an
    // ordinary font.
    FontDef readFontStyle(const JsonNode& f, int id) {
        FontDef def;
        def.source = ref(f);
        def.id = id;
        def.name = f.getString("name", id < 0 ? "" : "Font " + std::to_string(id));
        def.face = f.getString("face");
        // A bare name is needed because renderFonts() joins it to the font folder. Whether the
        // file exists is tested there, and only when the font has to be baked.
        if (def.face.find('/') != std::string::npos) f.at("face").fail("face is a file name in the font folder");
        def.size = f.getInt("size");
        if (def.size < 6 || def.size > 96) f.at("size").fail("size must lie between 6 and 96 pixels");
        // Font colours may carry alpha: "#80000000" is half transparent, while "#000000" is opaque
        // black.
        if (auto c = f.get("color")) def.color = parseColor(*c, true);
        def.outline = f.getInt("outline", 0);
        if (def.outline < 0 || def.outline > 6) f.at("outline").fail("outline must lie between 0 and 6 pixels");
        if (auto c = f.get("outlineColor")) def.outlineColor = parseColor(*c, true);
        f.finish();
        return def;
    }

    void readSound(const JsonNode& s) {
        SoundDef def;
        def.source = ref(s);
        def.id = s.getInt("id");
        claimResource(s.at("id"), def.id, "sound");
        def.name = s.getString("name");
        std::string kind = s.getString("kind");
        if (kind != "effect" && kind != "music") s.at("kind").fail("kind is \"effect\" or \"music\"");
        def.music = kind == "music";
        // Music loops and an effect plays once unless the file says otherwise.
        def.loop = s.getBool("loop", def.music);
        def.volume = s.getInt("volume", 100);
        def.pan = s.getInt("pan", 0);
        JsonNode synth = s.at("synth");
        if (!synth.isObject()) synth.fail("synth is an object");
        // The description is kept as JSON text and is interpreted when the sound is rendered, so a
        // fault inside it shows up there. The same text is part of the cache key in
        // renderSounds(). Since the JSON type keeps the order of fields, reordering them also
        // renders the sound again.
        def.synthJson = synth.raw().dump();
        s.finish();
        model_.sounds.push_back(std::move(def));
    }

    void readBackground(const JsonNode& b) {
        BackgroundDef def;
        def.source = ref(b);
        def.id = b.getInt("id");
        claimResource(b.at("id"), def.id, "background");
        def.name = b.getString("name");
        JsonNode frames = b.at("frames");
        for (const JsonNode& f : frames.items()) {
            // The frame is stored before it is checked, which lets the check use the stored name.
            // Frames are separate images here, unlike the sheet of a sprite animation.
            def.frames.push_back(f.asString());
            requireImage(f, def.frames.back());
        }
        if (def.frames.empty()) frames.fail("a background needs at least one frame");
        def.durations = b.has("durations") ? readDurations(b.at("durations"), int(def.frames.size()))
                                           : std::vector<int>(def.frames.size(), 100);
        def.repeats = b.getBool("repeats", false);
        // A pair replaces both defaults; there is no way to give one of them alone.
        if (auto p = b.get("parallax")) std::tie(def.parallaxX, def.parallaxY) = readPair(*p);
        if (auto v = b.get("velocity")) std::tie(def.velocityX, def.velocityY) = readPair(*v);
        b.finish();
        model_.backgrounds.push_back(std::move(def));
    }

    void readTileset(const JsonNode& t) {
        TilesetDef def;
        def.source = ref(t);
        def.id = t.getInt("id");
        if (def.id < 0 || def.id > 32767) t.at("id").fail("a tileset ID must fit the tile-layer file (0 to 32767)");
        claimResource(t.at("id"), def.id, "tileset");
        def.name = t.getString("name");
        def.image = t.getString("image");
        requireImage(t.at("image"), def.image);
        def.tileWidth = t.getInt("tileWidth", 32);
        def.tileHeight = t.getInt("tileHeight", 32);
        def.across = t.getInt("across");
        def.down = t.getInt("down");
        if (def.tileWidth < 1 || def.tileHeight < 1 || def.across < 1 || def.down < 1)
            t.fail("tile sizes, across and down must be at least 1");
        if (auto solid = t.get("solid")) {
            for (const JsonNode& n : solid->items()) {
                int id = n.asInt();
                // Tiles are numbered from 0, so a tileset of 8 x 4 has tiles 0 to 31. The sizes
                // above have to be read and checked first.
                if (id < 0 || id >= def.across * def.down) n.fail("no tile " + std::to_string(id) + " in this tileset");
                def.solid.push_back(id);
            }
        }
        // The tiles are added to def one at a time, because readSpecialTile() searches def for a
        // tile that was described before.
        if (auto tiles = t.get("tiles"))
            for (const JsonNode& n : tiles->items()) def.special.push_back(readSpecialTile(n, def));
        def.readableImages = t.getBool("readableImages", false);
        t.finish();
        model_.tilesets.push_back(std::move(def));
    }

    // An animated tile and/or an autotile: {"tile": 2, "image": "water.svg",
    // "durations": [200, 200], "autotile": 1, "merge": [2, 3]}.
    SpecialTileDef readSpecialTile(const JsonNode& n, const TilesetDef& tileset) {
        SpecialTileDef def;
        def.source = ref(n);
        const int count = tileset.across * tileset.down;
        // Used for the tile itself and for the merge list, so both stay within the tileset.
        auto tileID = [&](const JsonNode& v) {
            int id = v.asInt();
            if (id < 0 || id >= count) v.fail("no tile " + std::to_string(id) + " in this tileset");
            return id;
        };
        def.tile = tileID(n.at("tile"));
        if (tileset.specialTile(def.tile)) n.at("tile").fail("tile " + std::to_string(def.tile) + " is described twice");
        if (auto d = n.get("durations")) {
            // Drops the durations the definition starts with, so that a given list replaces them.
            // The number of entries is also the number of frames expected in the image.
            def.durations.clear();
            for (const JsonNode& v : d->items()) {
                int ms = v.asInt();
                if (ms <= 0) v.fail("a frame duration is a positive number of milliseconds");
                def.durations.push_back(ms);
            }
            if (def.durations.empty()) d->fail("an animated tile has at least one frame");
        }
        if (auto a = n.get("autotile")) {
            def.autotile = a->asInt();
            bool known = false;
            // The formats come from the game file and are complete by now. A tile without this
            // field keeps a negative autotile value, which the tests below and renderArt() read as
            // "not an autotile".
            for (const AutotileFormatDef& f : model_.game.autotileFormats) known = known || f.id == def.autotile;
            if (!known) a->fail("no autotile format has ID " + std::to_string(def.autotile) + " (game.json autotileFormats)");
        }
        if (auto m = n.get("merge")) {
            if (def.autotile < 0) m->fail("a merge set belongs to an autotile");
            for (const JsonNode& v : m->items()) def.merge.push_back(tileID(v));
        }
        // An animated tile has two or more durations. One duration without an autotile needs no
        // image, and such an entry is refused at the end, since it would describe nothing special.
        const bool needsImage = def.durations.size() > 1 || def.autotile >= 0;
        if (auto img = n.get("image")) {
            if (!needsImage) img->fail("only an animated tile or an autotile has an image of its own");
            def.image = img->asString();
            requireImage(*img, def.image);
        } else if (needsImage) {
            n.at("image");  // names the missing field
        }
        if (!needsImage) n.fail("a tile listed here is animated (two or more durations) or an autotile");
        n.finish();
        return def;
    }

    // Reads a layer's cells from rows of text, where each character stands for a tile through the
    // legend. With "#" as 5, the row "#.#" becomes 5, -1, 5. The scene's width, height and tile
    // sizes must be set before the call.
    void readTiles(const JsonNode& n, LayerDef& layer, const SceneDef& scene) {
        layer.tileset = n.getInt("tileset");
        requireResource(n.at("tileset"), layer.tileset, "tileset");
        // The tileset was found above, so the loop sets count to its number of tiles, and the
        // legend can be checked against it.
        int count = 0;
        for (const TilesetDef& t : model_.tilesets)
            if (t.id == layer.tileset) count = t.across * t.down;
        JsonNode legend = n.at("legend");
        // "." means an empty cell, stored as -1, without being in the legend. The legend may also
        // map a character of its own to -1, or give "." another tile.
        std::map<std::string, int> codes = {{".", -1}};
        for (const std::string& k : legend.keys()) {
            // The length is counted in bytes, and so are the cells of a row below, so a legend key
            // is a single-byte character.
            if (k.size() != 1) legend.at(k).fail("a legend key is one character");
            int id = legend.at(k).asInt();
            if (id < -1 || id >= count) legend.at(k).fail("no tile " + std::to_string(id) + " in tileset " + std::to_string(layer.tileset));
            codes[k] = id;
        }
        // Whole cells only: a width of 640 with 32-pixel tiles gives 20 columns, and so does 650.
        // The scene reader has refused tile sizes of 0, so the division is defined.
        const int columns = scene.width / scene.tileWidth, rows = scene.height / scene.tileHeight;
        JsonNode list = n.at("rows");
        // Fewer rows than the scene has are accepted, and so are shorter rows. They are stored as
        // they are, without padding, so layer.tiles may be smaller than the grid and its rows may
        // differ in length.
        if (int(list.size()) > rows) list.fail("more rows than the scene's " + std::to_string(rows));
        for (const JsonNode& r : list.items()) {
            std::string text = r.asString();
            if (int(text.size()) > columns) r.fail("more cells than the scene's " + std::to_string(columns) + " columns");
            std::vector<int> row;
            for (char c : text) {
                auto it = codes.find(std::string(1, c));
                if (it == codes.end()) r.fail(std::string("the legend has no '") + c + "'");
                row.push_back(it->second);
            }
            layer.tiles.push_back(std::move(row));
        }
        n.finish();
    }

    // A file may hold any mix of these lists, and all files add to the same model.
    void readResources(const fs::path& path) {
        JsonNode root = open(path);
        if (auto list = root.get("sprites"))
            for (const JsonNode& s : list->items()) readSprite(s);
        if (auto list = root.get("sounds"))
            for (const JsonNode& s : list->items()) readSound(s);
        if (auto list = root.get("backgrounds"))
            for (const JsonNode& s : list->items()) readBackground(s);
        if (auto list = root.get("tilesets"))
            for (const JsonNode& s : list->items()) readTileset(s);
        if (auto cs = root.get("charset")) readCharset(*cs);
        if (auto d = root.get("defaultFont")) {
            // The test covers all resource files, since the default font is a single entry in the
            // model.
            if (model_.defaultFont) d->fail("the default font is defined twice");
            model_.defaultFont = readFontStyle(*d, -1);
        }
        if (auto list = root.get("fonts")) {
            for (const JsonNode& f : list->items()) {
                int id = f.getInt("id");
                claimResource(f.at("id"), id, "font");
                model_.fonts.push_back(readFontStyle(f, id));
            }
        }
        // Actor types last: their sprites may come from this file too.
        if (auto list = root.get("actorTypes"))
            for (const JsonNode& a : list->items()) readActorType(a);
        root.finish();
    }

    // ---- scenes/*.json -----------------------------------------------------

    RegionDef readRegion(const JsonNode& r, int fallbackID, bool terrain) {
        // Reads both plain and terrain regions; terrain decides the default name and whether a
        // group is read.
        RegionDef def;
        def.id = r.getInt("id", fallbackID);
        def.name = r.getString("name", (terrain ? "Terrain " : "Region ") + std::to_string(def.id));
        def.x = r.getInt("x");
        def.y = r.getInt("y");
        int kinds = int(r.has("box")) + int(r.has("circle")) + int(r.has("polygon"));
        if (kinds != 1) r.fail("a region has exactly one of \"box\" [w, h], \"circle\" radius, \"polygon\"");
        if (auto b = r.get("box")) {
            if (b->size() != 2) b->fail("box is [width, height]");
            def.width = (*b)[0].asInt();
            def.height = (*b)[1].asInt();
            if (def.width <= 0 || def.height <= 0) b->fail("box width and height must be positive");
            // The points are relative to the region's x, y: a box of 100 x 50 has the corners (0,
            // 0), (100, 0), (100, 50), (0, 50) wherever it is placed. readShape(), by contrast,
            // adds the position to the corners.
            def.points = {{0.f, 0.f}, {float(def.width), 0.f}, {float(def.width), float(def.height)}, {0.f, float(def.height)}};
        } else if (auto c = r.get("circle")) {
            def.circle = true;
            def.radius = float(c->asNumber());
            if (def.radius <= 0) c->fail("radius must be positive");
        } else {
            JsonNode p = r.at("polygon");
            // The size of a polygon is its reach to the right and downwards from 0, with fractions
            // cut off: (0, 0), (40, 0), (20, 30.5) gives 40 x 30. Points with negative coordinates
            // are kept but do not add to the size.
            float maxX = 0, maxY = 0;
            for (const JsonNode& pt : p.items()) {
                def.points.push_back(readPair(pt));
                maxX = std::max(maxX, def.points.back().first);
                maxY = std::max(maxY, def.points.back().second);
            }
            if (def.points.size() < 3) p.fail("a polygon has at least 3 points");
            def.width = int(maxX);
            def.height = int(maxY);
        }
        if (auto c = r.get("color")) def.color = std::int32_t(parseColor(*c, false));
        if (terrain) {
            // Group 1, the engine's Terrain group, is the default.
            def.groupID = r.getInt("group", 1);
            if (!groupIDs_.count(def.groupID)) r.at("group").fail("no group has ID " + std::to_string(def.groupID));
        }
        r.finish();
        return def;
    }

    // {"kind": "hinge", "actors": [aid, aid], "collide": false, ...} with the
    // fields of its kind: stick "damping", "frequency"; hinge "limit",
    // "motor", "lower", "upper", "torque", "speed"; sliding the same with
    // "force" for "torque" and an "axis" [x, y].
    JointDef readJoint(const JsonNode& j, int fallbackID, const std::set<int>& aids) {
        // aids holds the IDs of the scene's placed actors, so the actors must be read before the
        // joints.
        JointDef def;
        def.id = j.getInt("id", fallbackID);
        def.name = j.getString("name", "Joint " + std::to_string(def.id));
        std::string kind = j.getString("kind");
        if (kind == "stick") def.kind = JointDef::Kind::Stick;
        else if (kind == "hinge") def.kind = JointDef::Kind::Hinge;
        else if (kind == "sliding") def.kind = JointDef::Kind::Sliding;
        else j.at("kind").fail("a joint is a \"stick\", \"hinge\" or \"sliding\" joint, not \"" + kind + "\"");
        JsonNode actors = j.at("actors");
        if (actors.size() != 2) actors.fail("a joint joins two placed actors: [aid, aid]");
        def.actor1 = actors[0].asInt();
        def.actor2 = actors[1].asInt();
        for (std::size_t k = 0; k < 2; ++k) {
            int aid = k == 0 ? def.actor1 : def.actor2;
            // Each end is looked up on its own so that the message points at the wrong one. Two
            // equal IDs pass this test and are refused just after.
            if (!aids.count(aid)) actors[k].fail("no placed actor of this scene has aid " + std::to_string(aid));
        }
        if (def.actor1 == def.actor2) actors.fail("a joint joins two different actors");
        def.collide = j.getBool("collide", false);
        auto number = [&](const char* key, float fallback) { return float(j.getNumber(key, fallback)); };
        // The branches read only the fields of their own kind.
        if (def.kind == JointDef::Kind::Stick) {
            def.damping = number("damping", 0);
            def.frequency = number("frequency", 0);
            if (def.damping < 0 || def.frequency < 0) j.fail("damping and frequency cannot be negative");
        } else {
            def.limit = j.getBool("limit", false);
            def.motor = j.getBool("motor", false);
            def.lower = number("lower", 0);
            def.upper = number("upper", 0);
            def.speed = number("speed", 0);
            // The bounds are compared only when the limit is switched on. Equal bounds are
            // allowed.
            if (def.limit && def.lower > def.upper) j.at("lower").fail("the lower limit is above the upper one");
            if (def.kind == JointDef::Kind::Hinge) {
                def.torque = number("torque", 0);
            } else {
                def.force = number("force", 0);
                if (auto axis = j.get("axis")) {
                    std::tie(def.axisX, def.axisY) = readPair(*axis);
                    // A zero vector gives no direction to slide in. The length of any other axis
                    // is kept as written.
                    if (def.axisX == 0 && def.axisY == 0) axis->fail("the axis of a sliding joint has a direction");
                }
            }
        }
        j.finish();
        return def;
    }

    // Opens a scene file and, if it names a template, replaces it with the merged document before
    // reading. Both ways end in readSceneObject(), so a scene made from a template meets the same
    // checks as a plain one.
    void readScene(const fs::path& path) {
        JsonNode file = open(path);
        Json expanded;
        std::string note;
        const Json* doc = &file.raw();
        if (file.raw().is_object() && file.raw().contains("template")) {
            JsonNode t = file.at("template");
            std::string name = t.asString();
            fs::path tpath = dir_ / "scenes" / "templates" / (name + ".json");
            // A bare name is required, so the template comes from the templates folder itself.
            // That test also runs first, which spares the file lookup for a name with a slash.
            if (name.find('/') != std::string::npos || !fs::exists(tpath))
                t.fail("no scene template content/scenes/templates/" + name + ".json");
            std::string tshown = displayName(dir_, tpath);
            Json templ = parseFile(tpath, tshown);
            expanded = ContentLoader::expandTemplate(file.raw(), templ, file.file(), tshown);
            // The merged document goes into sources_ like a parsed file. Late checks made while
            // reading the scene hold nodes that point into it and run long after this function has
            // returned.
            auto src = std::make_unique<Source>();
            // Paths in messages refer to the merged document, where a position may differ from the
            // scene file's, so the label names both files.
            src->file = file.file() + " (made from " + tshown + ")";
            src->doc = std::move(expanded);
            sources_.push_back(std::move(src));
            doc = &sources_.back()->doc;
            note = sources_.back()->file;
        }
        JsonNode s(doc, note.empty() ? file.file() : note);
        // The plain file name is passed separately: the table of scene IDs keeps it for the
        // message about duplicates.
        readSceneObject(s, file.file());
    }

    // Reads a whole scene. The order inside matters: sizes before layers, as tile rows are
    // measured against them; layers before actors, as actors name a layer; actors before joints,
    // as joints name actors.
    void readSceneObject(const JsonNode& s, const std::string& file) {
        SceneDef def;
        def.source = ref(s);
        def.id = s.getInt("id");
        if (auto it = sceneIDs_.find(def.id); it != sceneIDs_.end())
            s.at("id").fail("duplicate scene ID " + std::to_string(def.id) + " (already used by " + it->second.file + ")");
        sceneIDs_[def.id] = {file, "/id"};
        def.name = s.getString("name");
        def.description = s.getString("description", "");
        def.width = s.getInt("width", 640);
        def.height = s.getInt("height", 480);
        def.tileWidth = s.getInt("tileWidth", 32);
        def.tileHeight = s.getInt("tileHeight", 32);
        // readTiles() divides by the tile sizes, so zero has to be stopped here.
        if (def.width <= 0 || def.height <= 0 || def.tileWidth <= 0 || def.tileHeight <= 0)
            s.fail("scene and tile sizes must be positive");
        if (auto g = s.get("gravity")) std::tie(def.gravityX, def.gravityY) = readPair(*g);
        if (auto b = s.get("background")) {
            // An object means a gradient of two colours; anything else is read as one colour.
            // Without the field, the defaults of the scene definition stay.
            if (b->isObject()) {
                JsonNode g = b->at("gradient");
                if (g.size() != 2) g.fail("gradient is [top colour, bottom colour]");
                def.back = SceneDef::Back::Gradient;
                def.color1 = std::int32_t(parseColor(g[0], false));
                def.color2 = std::int32_t(parseColor(g[1], false));
                b->finish();
            } else {
                def.back = SceneDef::Back::Color;
                def.color1 = std::int32_t(parseColor(*b, false));
            }
        }
        if (auto e = s.get("events")) def.eventSnippetID = eventSheet(*e, "SceneEvents_", def.id, "scene");
        if (auto b = s.get("behaviors")) def.behaviors = readAttachments(*b, "scene");

        // Layers are listed from the back to the front; the data numbers them from the front.
        std::map<std::string, int> layerByName;
        std::set<int> layerIDs;
        JsonNode layers = s.at("layers");
        std::vector<JsonNode> items = layers.items();
        if (items.empty()) layers.fail("a scene needs at least one layer");
        int index = 0;
        for (const JsonNode& l : items) {
            LayerDef ld;
            ld.id = l.getInt("id", index);
            if (!layerIDs.insert(ld.id).second) l.at("id").fail("duplicate layer ID " + std::to_string(ld.id));
            ld.name = l.getString("name");
            if (layerByName.count(ld.name)) l.at("name").fail("duplicate layer name " + ld.name);
            layerByName[ld.name] = ld.id;
            // With three layers the first listed, at the back, gets order 2, the next 1 and the
            // last, at the front, 0. The default ID runs the other way, from 0 for the back layer.
            ld.order = int(items.size()) - 1 - index;
            ld.opacity = l.getInt("opacity", 100);
            if (ld.opacity < 0 || ld.opacity > 100) l.at("opacity").fail("opacity is a percentage, 0 to 100");
            ld.blend = l.getString("blend", "normal");
            if (!kBlendModes.count(ld.blend)) l.at("blend").fail("unknown blend mode \"" + ld.blend + "\"");
            if (auto sc = l.get("scroll")) std::tie(ld.scrollX, ld.scrollY) = readPair(*sc);
            // A layer shows a background image or may hold actors and tiles, not both. The kind
            // set here is what later refuses an actor placed on an image layer.
            if (auto bg = l.get("image")) {
                ld.kind = LayerDef::Kind::Image;
                ld.background = bg->asInt();
                requireResource(*bg, ld.background, "background");
                ld.customScroll = l.getBool("customScroll", false);
                if (l.has("tiles")) l.at("tiles").fail("a background layer holds no tiles");
            } else if (auto tiles = l.get("tiles")) {
                readTiles(*tiles, ld, def);
            }
            l.finish();
            def.layers.push_back(ld);
            ++index;
        }

        std::set<int> aids;
        std::map<int, int> perLayer;
        if (auto actors = s.get("actors")) {
            // Placed actors are numbered like attributes: a missing aid is the previous one plus
            // 1. Joints refer to these numbers, so giving them explicitly keeps the joints right
            // when an actor is inserted.
            int next = 0;
            for (const JsonNode& a : actors->items()) {
                ActorInstanceDef ai;
                ai.aid = a.getInt("aid", next);
                next = ai.aid + 1;
                if (!aids.insert(ai.aid).second) a.at("aid").fail("duplicate placed-actor ID " + std::to_string(ai.aid));
                ai.type = a.getInt("type");
                requireResource(a.at("type"), ai.type, "actortype");
                // The group is copied from the type; a placed actor has no group field of its own.
                for (const ActorTypeDef& t : model_.actorTypes)
                    if (t.id == ai.type) ai.groupID = t.groupID;
                std::string layer = a.getString("layer");
                auto it = layerByName.find(layer);
                if (it == layerByName.end()) a.at("layer").fail("no layer of this scene is named \"" + layer + "\"");
                for (const LayerDef& ld : def.layers)
                    if (ld.id == it->second && ld.kind != LayerDef::Kind::Actors)
                        a.at("layer").fail("layer \"" + layer + "\" shows a background and holds no actors");
                ai.layerID = it->second;
                // The counter moves on even when the order is given, because the argument is
                // evaluated either way. Three actors on one layer with orders none, 7, none get 0,
                // 7, 2.
                ai.orderInLayer = a.getInt("orderInLayer", perLayer[ai.layerID]++);
                ai.x = a.getInt("x");
                ai.y = a.getInt("y");
                if (auto sc = a.get("scale")) {
                    // One number scales both directions, and a pair gives x and y separately.
                    if (sc->isNumber()) ai.scaleX = ai.scaleY = float(sc->asNumber());
                    else std::tie(ai.scaleX, ai.scaleY) = readPair(*sc);
                }
                ai.angle = float(a.getNumber("angle", 0));
                ai.name = a.getString("name", "");
                if (auto b = a.get("behaviors")) {
                    // Set when the field is present, even for an empty object, so that an actor
                    // with an empty list differs from one that leaves it out.
                    ai.customized = true;
                    ai.behaviors = readAttachments(*b, "actor");
                }
                a.finish();
                def.actors.push_back(std::move(ai));
            }
        }
        if (auto joints = s.get("joints")) {
            std::set<int> ids;
            int k = 0;
            for (const JsonNode& j : joints->items()) {
                // The fallback ID is the position in the list, as for shapes and regions, so
                // mixing given and missing IDs can produce a duplicate.
                def.joints.push_back(readJoint(j, k++, aids));
                if (!ids.insert(def.joints.back().id).second)
                    j.at("id").fail("duplicate joint ID " + std::to_string(def.joints.back().id));
            }
        }
        std::set<int> regionIDs;
        if (auto regions = s.get("regions")) {
            int k = 0;
            for (const JsonNode& r : regions->items()) {
                def.regions.push_back(readRegion(r, k++, false));
                if (!regionIDs.insert(def.regions.back().id).second)
                    r.fail("duplicate region ID " + std::to_string(def.regions.back().id));
            }
        }
        if (auto regions = s.get("terrainRegions")) {
            int k = 0;
            // Terrain regions have a set of IDs of their own, so a region 0 and a terrain region 0
            // may stand in one scene.
            std::set<int> ids;
            for (const JsonNode& r : regions->items()) {
                def.terrainRegions.push_back(readRegion(r, k++, true));
                if (!ids.insert(def.terrainRegions.back().id).second)
                    r.fail("duplicate terrain region ID " + std::to_string(def.terrainRegions.back().id));
            }
        }
        // These are open or closed outlines given by points, separate from the terrain regions
        // above. Two points are enough, where a polygon region needs three.
        if (auto terrain = s.get("terrain")) {
            for (const JsonNode& t : terrain->items()) {
                WireframeDef w;
                w.x = float(t.getNumber("x", 0));
                w.y = float(t.getNumber("y", 0));
                JsonNode pts = t.at("points");
                for (const JsonNode& p : pts.items()) w.points.push_back(readPair(p));
                if (w.points.size() < 2) pts.fail("an outline has at least 2 points");
                t.finish();
                def.terrain.push_back(std::move(w));
            }
        }
        s.allow("template");
        s.allow("params");
        s.finish();
        model_.scenes.push_back(std::move(def));
    }
};

// Fills the placeholders of one text. The result goes to *whole, which may take any JSON type; the
// return value repeats it for mixed text and is empty when a single placeholder was replaced.
// Names that were found go into used, so that expandTemplate() can detect parameters without a
// use.
std::string substitute(const std::string& text, const Json& params, std::set<std::string>& used,
                       const std::string& templateFile, const std::string& path, Json* whole) {
    // A text that is exactly "${name}" takes the parameter's value with its type.
    if (text.size() > 3 && text.rfind("${", 0) == 0 && text.back() == '}' && text.find("${", 2) == std::string::npos) {
        // For "${id}" the length is 5, so the name is the 2 characters from position 2. A
        // parameter id of 7 then gives the number 7 and not the text "7".
        std::string name = text.substr(2, text.size() - 3);
        if (!params.contains(name))
            throw SourceError(templateFile, path, "the template uses parameter \"" + name + "\", which is not given");
        used.insert(name);
        *whole = params[name];
        return {};
    }
    std::string out;
    std::size_t at = 0;
    while (true) {
        std::size_t open = text.find("${", at);
        if (open == std::string::npos) break;
        std::size_t close = text.find('}', open);
        if (close == std::string::npos) throw SourceError(templateFile, path, "unclosed ${ in \"" + text + "\"");
        std::string name = text.substr(open + 2, close - open - 2);
        if (!params.contains(name))
            throw SourceError(templateFile, path, "the template uses parameter \"" + name + "\", which is not given");
        used.insert(name);
        const Json& v = params[name];
        out += text.substr(at, open - at);
        // In mixed text the value has to become text: "Level ${n}" gives "Level 3" both for the
        // number 3 and for the text "3". Lists and objects are written as JSON.
        out += v.is_string() ? v.get<std::string>() : v.dump();
        // The scan goes on in the template text, not in the output, so a "${" that comes from a
        // value stays as it is.
        at = close + 1;
    }
    out += text.substr(at);
    *whole = out;
    return out;
}

// Walks the template and returns a copy with the placeholders in its texts filled in. Field names
// are copied without substitution, and numbers, booleans and null pass unchanged. path grows with
// the depth, so a fault in a nested text is reported at its own place in the template.
Json applyParams(const Json& node, const Json& params, std::set<std::string>& used, const std::string& templateFile,
                 const std::string& path) {
    if (node.is_string()) {
        Json out;
        substitute(node.get<std::string>(), params, used, templateFile, path, &out);
        return out;
    }
    if (node.is_array()) {
        Json out = Json::array();
        for (std::size_t i = 0; i < node.size(); ++i)
            out.push_back(applyParams(node[i], params, used, templateFile, path + "/" + std::to_string(i)));
        return out;
    }
    if (node.is_object()) {
        Json out = Json::object();
        for (auto it = node.begin(); it != node.end(); ++it)
            out[it.key()] = applyParams(it.value(), params, used, templateFile, path + "/" + jsonPointerToken(it.key()));
        return out;
    }
    return node;
}

// Objects merge field by field; a field "+name" appends its array to "name";
// anything else replaces the template's value.
void mergeInto(Json& base, const Json& over, const std::string& file, const std::string& path) {
    // base is changed in place. Fields that over does not mention keep the template's value.
    for (auto it = over.begin(); it != over.end(); ++it) {
        const std::string& key = it.key();
        if (!key.empty() && key[0] == '+') {
            // With "actors": [a] in the template and "+actors": [b] in the scene the result is [a,
            // b]; a plain "actors": [b] would leave [b] alone.
            std::string target = key.substr(1);
            if (!it.value().is_array())
                throw SourceError(file, path + "/" + jsonPointerToken(key), "\"+" + target + "\" takes an array to append");
            // Appending to a field the template lacks starts from an empty list.
            if (!base.contains(target)) base[target] = Json::array();
            if (!base[target].is_array())
                throw SourceError(file, path + "/" + jsonPointerToken(key), "the template's \"" + target + "\" is not an array");
            for (const Json& v : it.value()) base[target].push_back(v);
        } else if (it.value().is_object() && base.contains(key) && base[key].is_object()) {
            mergeInto(base[key], it.value(), file, path + "/" + jsonPointerToken(key));
        } else {
            // A null in the scene is stored as a value like any other; it does not remove the
            // template's field.
            base[key] = it.value();
        }
    }
}

} // namespace

// Parameters are filled in before the merge, so placeholders work in the template alone: a "${" in
// the scene's own fields is kept as plain text. Neither input is changed.
Json ContentLoader::expandTemplate(const Json& scene, const Json& templ, const std::string& file,
                                   const std::string& templateFile) {
    if (!templ.is_object()) throw SourceError(templateFile, "", "a scene template is an object");
    Json params = Json::object();
    if (scene.contains("params")) {
        params = scene["params"];
        if (!params.is_object()) throw SourceError(file, "/params", "params is an object");
    }
    std::set<std::string> used;
    Json out = applyParams(templ, params, used, templateFile, "");
    // A parameter without a use stops the load, so a misspelt name is reported here or, if the
    // template needs the right one, already by substitute().
    for (auto it = params.begin(); it != params.end(); ++it)
        if (!used.count(it.key()))
            throw SourceError(file, "/params/" + jsonPointerToken(it.key()),
                              "parameter \"" + it.key() + "\" is not used by the template");
    // Works on a copy, from which the two fields that steer the expansion are removed so that they
    // do not enter the merged scene.
    Json over = scene;
    over.erase("template");
    over.erase("params");
    mergeInto(out, over, file, "");
    return out;
}

// Decodes in two passes, because an escape is recognised on whole characters: the first turns
// bytes into code points, the second replaces the escapes. "~x00E9" and the two bytes C3 A9 both
// end as the single code point E9.
std::u32string ContentLoader::decodeText(const std::string& stored) {
    // UTF-8 first, then the engine's "~x" + four hex digits escapes.
    std::u32string chars;
    for (std::size_t i = 0; i < stored.size();) {
        unsigned char c = static_cast<unsigned char>(stored[i]);
        char32_t cp;
        int extra;
        // The leading byte tells how many bytes follow. C3 is 110 00011, so it keeps the low bits
        // 3 and expects one more; A9 then adds its low six bits: (3 << 6) | 0x29 = 0xE9. A byte
        // that cannot start a character becomes U+FFFD and uses up one byte.
        if (c < 0x80) { cp = c; extra = 0; }
        else if ((c >> 5) == 6) { cp = c & 0x1F; extra = 1; }
        else if ((c >> 4) == 14) { cp = c & 0x0F; extra = 2; }
        else if ((c >> 3) == 30) { cp = c & 0x07; extra = 3; }
        else { cp = 0xFFFD; extra = 0; }
        ++i;
        // The size test ends a sequence that is cut off at the end of the text, and the bits read
        // so far are stored.
        for (int k = 0; k < extra && i < stored.size(); ++k, ++i) cp = (cp << 6) | (static_cast<unsigned char>(stored[i]) & 0x3F);
        chars.push_back(cp);
    }
    std::u32string out;
    auto hexDigit = [](char32_t c) -> int {
        if (c >= '0' && c <= '9') return int(c - '0');
        if (c >= 'a' && c <= 'f') return int(c - 'a' + 10);
        if (c >= 'A' && c <= 'F') return int(c - 'A' + 10);
        return -1;
    };
    for (std::size_t i = 0; i < chars.size(); ++i) {
        // An escape takes six characters, so the last of them, at i + 5, must exist. A "~x" too
        // close to the end is copied as ordinary text.
        if (chars[i] == '~' && i + 5 < chars.size() && chars[i + 1] == 'x') {
            int v = 0;
            bool ok = true;
            for (int k = 2; k < 6; ++k) {
                int d = hexDigit(chars[i + std::size_t(k)]);
                if (d < 0) ok = false;
                v = v * 16 + d;
            }
            // A wrong digit gives the code point 0, and the value computed with d = -1 is
            // discarded. Either way the whole escape is used up: 5 here and 1 by the loop.
            out.push_back(ok ? char32_t(v) : char32_t(0));
            i += 5;
        } else {
            out.push_back(chars[i]);
        }
    }
    return out;
}

// The Loader lives only for this statement, and the parsed documents go with it. Faults found
// later, such as a wrong image size, are reported through the SourceRefs stored in the model.
ContentModel ContentLoader::load(const std::string& contentDir) {
    if (!fs::is_directory(contentDir)) throw SourceError(contentDir, "", "not a folder");
    return Loader(contentDir).run();
}

} // namespace tools
