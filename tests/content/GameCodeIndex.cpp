/*
 * Reads the game's scripts as text and works out, by regular expressions, which actor types,
 * scenes, layers and behaviours each class names. The constructor does all the work in two passes:
 * the first gathers the text of each file stem and its named constants, the second matches calls
 * and turns their arguments into numbers or names through those constants. The second pass needs
 * the first one finished for all stems, because a constant may be defined in another class's file.
 * Afterwards the index is only queried, for one class or for the union over all of them.
 */
#include "GameCodeIndex.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace gamecontent {

namespace {

// A file that cannot be opened gives an empty string, not an error.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// "velmora::Script::X" -> "X".
std::string lastName(const std::string& token) {
    const auto at = token.rfind("::");
    return at == std::string::npos ? token : token.substr(at + 2);
}

// Looking at the first character is enough to tell a literal from a name, since a C++ identifier
// cannot begin with a digit. A leading minus sign does not count as a number.
bool isNumber(const std::string& s) { return !s.empty() && std::isdigit(static_cast<unsigned char>(s[0])); }

// Calls f for each match from left to right. Matches do not overlap, so a call nested inside text
// already matched is not seen again by the same pattern. The match refers into the text, which
// must outlive the call to f.
template <typename F>
void each(const std::string& text, const std::regex& re, F f) {
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it) f(*it);
}

}  // namespace

// Copies the text without its comments, so that a call or constant mentioned in a comment is not
// indexed.
std::string GameCodeIndex::stripComments(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"' || c == '\'') {  // literals are kept whole (they may hold "//")
            // The loop stops on the closing quote, stepping over an escaped character in one go so
            // that \" does not end the literal. For an unclosed literal, append simply stops at
            // the end of the text.
            const std::size_t start = i++;
            while (i < text.size() && text[i] != c) i += text[i] == '\\' ? 2 : 1;
            out.append(text, start, i - start + 1);
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
            // The scan has stopped on the newline and the outer loop is about to step past it, so
            // it is written here to keep the two lines apart.
            out += '\n';
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            i = text.find("*/", i + 2);
            // A block comment that is never closed drops the rest of the text.
            if (i == std::string::npos) break;
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

GameCodeIndex::GameCodeIndex(const std::string& scriptsDir) {
    for (const auto& e : fs::recursive_directory_iterator(scriptsDir)) {
        const std::string ext = e.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        // A header and source with the same stem form one entry: Door.h and Door.cpp are both
        // added to "Door", in whatever order the directory walk gives them. The newline keeps the
        // end of one from running into the start of the next.
        text_[e.path().stem().string()] += stripComments(readFile(e.path())) + "\n";
    }

    const std::regex constStatement(R"re(constexpr[^;]*;)re");
    // Matches a name with a number or a braced list. The comma or semicolon after it is only
    // looked at, not consumed, so "constexpr int A = 3, B = 4;" yields both A and B.
    const std::regex intDef(R"re(\b([A-Za-z_]\w*)\s*(\[\s*\d*\s*\])?\s*=\s*(\{[^}]*\}|-?\d+(?:\.\d+)?)(?=\s*[,;]))re");
    const std::regex number(R"re(-?\d+(?:\.\d+)?)re");
    const std::regex textDef(R"re((?:const\s+char\s*\*\s*(?:const\s+)?|std::string\s+)(\w+)\s*=\s*"([^"]*)")re");
    for (const auto& [stem, text] : text_) {
        each(text, constStatement, [&](const std::smatch& statement) {
            const std::string s = statement.str();
            each(s, intDef, [&](const std::smatch& m) {
                std::vector<int> values;
                bool integral = true;
                const std::string v = m[3].str();
                each(v, number, [&](const std::smatch& n) {
                    const double d = std::stod(n.str());
                    // One fractional value rejects the whole definition: {1, 2.5} is no list of
                    // IDs.
                    if (d != static_cast<int>(d)) integral = false;
                    values.push_back(static_cast<int>(d));
                });
                if (!integral || values.empty()) return;
                ints_[stem][m[1].str()] = values;
                // Keeps the distinct values a name has across all stems. A name defined alike
                // everywhere has one entry and can be resolved from any class; a second, different
                // value makes it ambiguous.
                globalInts_[m[1].str()].insert(values);
            });
        });
        each(text, textDef, [&](const std::smatch& m) {
            texts_[stem][m[1].str()] = m[2].str();
            globalTexts_[m[1].str()].insert(m[2].str());
        });
    }

    // The argument must be a bare name or number followed by a comma or closing bracket, so a
    // computed argument such as "base + 1" does not match.
    const std::regex typeCall(
        R"re(\b(?:getActorType|actorTypeValue|liveActorsOfType|lastLiveActorOfType|actorOfType|createOnLayer)\s*\(\s*([A-Za-z_][\w:]*|\d+)\s*[,)])re");
    const std::regex typeCompare(R"re(\bisOfType\s*\([^,()]*,\s*([\w:]+)\s*\))re");
    const std::regex sceneCall(R"re(\b(?:switchScene|switchSceneWithFades|switchWithFades)\s*\(\s*([A-Za-z_][\w:]*|\d+)\s*,)re");
    const std::regex targetBody(R"re(targetScene\s*\(\s*\)\s*const\s*(?:override\s*)?\{([^}]*)\})re");
    // Takes literal numbers after "return", "?" or a single colon: "return done ? 12 : 7;" gives
    // 12 and 7. The [^:] keeps the second colon of "::" from matching.
    const std::regex returnedScene(R"re((?:return|\?|[^:]:)\s*(\d+))re");
    const std::regex layerCall(R"re(\b(?:getLayerByName|fadeLayerTo|moveToLayerNamed|createOnLayer)\s*\([^;"]*"([^"]*)")re");
    // Group 2 is the receiver, which may hold one level of brackets. The behaviour is the second
    // argument, either a literal in group 3 or a constant's name in group 4.
    const std::regex sayCall(R"re(\b(say|getValue|setValue)\s*\(\s*((?:[^,;()]|\([^()]*\))+?)\s*,\s*(?:"(\w+)"|([A-Za-z_][\w:]*))\s*[,)])re");
    const std::regex sceneSay(
        R"re(\b(?:sayToScene|getValueForScene|setValueForScene)\s*\(\s*(?:"(\w+)"|([A-Za-z_][\w:]*))\s*[,)])re");
    const std::regex typeVar(R"re(\b(\w+)\s*=\s*(?:[\w:]*::)?getActorType\s*\(\s*([\w:]+)\s*\))re");
    const std::regex actorVar(
        R"re(\b(\w+)\s*=\s*(?:ActorHandle\s*\()?\s*(?:[\w:]*::)?(?:create|createInFront|createOnLayer|createRecycledActor|createRecycledActorOnLayer|lastLiveActorOfType|actorOfType)\s*\(\s*(?:(?:[\w:]*::)?(?:getActorType|actorTypeValue)\s*\(\s*)?([\w:]+))re");
    const std::regex created(
        R"re(\b(?:create|createInFront|createOnLayer|createRecycledActor|createRecycledActorOnLayer)\s*\(\s*(?:(?:[\w:]*::)?(?:getActorType|actorTypeValue)\s*\(\s*)?([A-Za-z_][\w:]*|\d+)\s*[,)])re");
    const std::regex optional(R"re(\b(?:sceneHasBehavior|hasBehavior)\s*\(\s*(?:"([^"]*)"|([A-Za-z_][\w:]*))\s*\))re");
    const std::regex loopVar(R"re(for\s*\(\s*[\w:]+\s*\*\s*(\w+)\s*:\s*(?:[\w:]*::)?liveActorsOfType\s*\(\s*([\w:]+)\s*\))re");

    for (const auto& [stem, text] : text_) {
        ClassCode c;
        c.stem = stem;
        auto addTypes = [&](const std::string& token) {
            for (int v : resolveInts(stem, token)) c.actorTypes.insert(v);
        };
        each(text, typeCall, [&](const std::smatch& m) { addTypes(m[1].str()); });
        each(text, typeCompare, [&](const std::smatch& m) { addTypes(m[1].str()); });
        each(text, sceneCall, [&](const std::smatch& m) {
            const std::string token = lastName(m[1].str());
            // Only named or literal scenes: a variable holds a scene chosen by the data.
            if (isNumber(token) || ints_[stem].count(token) || globalInts_.count(token))
                for (int v : resolveInts(stem, token)) c.scenes.insert(v);
        });
        each(text, targetBody, [&](const std::smatch& m) {
            const std::string body = m[1].str();
            each(body, returnedScene, [&](const std::smatch& n) { c.scenes.insert(std::stoi(n[1].str())); });
        });
        each(text, layerCall, [&](const std::smatch& m) { c.layers.insert(m[1].str()); });

        // Type variables are collected before actor variables, because bind looks through them.
        // With kCard = 41, "t = getActorType(kCard)" and then "a = create(t)" bind a to 41. Names
        // are not scoped: a variable name reused in several functions gathers the types of all of
        // them.
        std::map<std::string, std::string> typeVars;
        each(text, typeVar, [&](const std::smatch& m) { typeVars[m[1].str()] = m[2].str(); });
        std::map<std::string, std::set<int>> actorVars;
        auto bind = [&](const std::string& var, std::string token) {
            token = lastName(token);
            if (typeVars.count(token)) token = lastName(typeVars[token]);
            for (int v : resolveInts(stem, token)) actorVars[var].insert(v);
        };
        each(text, actorVar, [&](const std::smatch& m) { bind(m[1].str(), m[2].str()); });
        each(text, loopVar, [&](const std::smatch& m) { bind(m[1].str(), m[2].str()); });
        each(text, created, [&](const std::smatch& m) {
            std::string token = lastName(m[1].str());
            if (typeVars.count(token)) token = lastName(typeVars[token]);
            else if (!isNumber(token) && !ints_[stem].count(token) && !globalInts_.count(token)) return;
            for (int v : resolveInts(stem, token)) c.createdTypes.insert(v);
        });

        each(text, sayCall, [&](const std::smatch& m) {
            const std::string behavior = m[3].matched ? m[3].str() : resolveText(stem, m[4].str());
            if (behavior.empty()) return;
            c.behaviors.insert(behavior);
            // Only a receiver that is exactly a bound variable ties the behaviour to actor types;
            // for other receivers just the behaviour's name is kept.
            auto bound = actorVars.find(m[2].str());
            if (bound != actorVars.end())
                for (int type : bound->second) c.typeMessages.insert({type, behavior});
        });
        each(text, sceneSay, [&](const std::smatch& m) {
            const std::string behavior = m[1].matched ? m[1].str() : resolveText(stem, m[2].str());
            if (behavior.empty()) return;
            c.behaviors.insert(behavior);
            c.sceneBehaviors.insert(behavior);
        });
        // A behaviour the code first asks the scene for is optional.
        each(text, optional, [&](const std::smatch& m) {
            const std::string behavior = m[1].matched ? m[1].str() : resolveText(stem, m[2].str());
            // This has to follow the two passes above, since it erases what they inserted.
            c.behaviors.erase(behavior);
            c.sceneBehaviors.erase(behavior);
        });
        c.actorTypes.insert(c.createdTypes.begin(), c.createdTypes.end());
        classes_[stem] = std::move(c);
    }
}

// Looks for a token in order of certainty: a literal, a constant of the same stem, then a constant
// with a single value across all stems. A name with differing values elsewhere and none in this
// stem gives an empty list.
std::vector<int> GameCodeIndex::resolveInts(const std::string& stem, const std::string& rawToken) const {
    const std::string token = lastName(rawToken);
    if (isNumber(token)) return {std::stoi(token)};
    if (auto s = ints_.find(stem); s != ints_.end())
        if (auto v = s->second.find(token); v != s->second.end()) return v->second;
    if (auto g = globalInts_.find(token); g != globalInts_.end() && g->second.size() == 1) return *g->second.begin();
    // An unnamed value read from a table of the class (a loop over its lists of IDs).
    std::vector<int> fromTables;
    // Only names defined nowhere reach the tables. For a loop variable "id" in a class with {3, 4}
    // and {8, 9}, the result is all four values, which may be more than the call really uses.
    // Single constants are left out.
    if (auto s = ints_.find(stem); s != ints_.end() && !globalInts_.count(token))
        for (const auto& [name, values] : s->second)
            if (values.size() > 1) fromTables.insert(fromTables.end(), values.begin(), values.end());
    return fromTables;
}

// Works like resolveInts but without the fallback to tables: an unknown or ambiguous name gives an
// empty string, which the callers take as no behaviour.
std::string GameCodeIndex::resolveText(const std::string& stem, const std::string& rawToken) const {
    const std::string token = lastName(rawToken);
    if (auto s = texts_.find(stem); s != texts_.end())
        if (auto v = s->second.find(token); v != s->second.end()) return v->second;
    if (auto g = globalTexts_.find(token); g != globalTexts_.end() && g->second.size() == 1) return *g->second.begin();
    return "";
}

// Returns null for an unknown stem. The pointer leads into the index, so it must not be used after
// the index is gone.
const ClassCode* GameCodeIndex::find(const std::string& stem) const {
    auto it = classes_.find(stem);
    return it == classes_.end() ? nullptr : &it->second;
}

std::set<int> GameCodeIndex::allActorTypes() const {
    std::set<int> out;
    for (const auto& [stem, c] : classes_) out.insert(c.actorTypes.begin(), c.actorTypes.end());
    return out;
}

std::set<int> GameCodeIndex::allScenes() const {
    std::set<int> out;
    for (const auto& [stem, c] : classes_) out.insert(c.scenes.begin(), c.scenes.end());
    return out;
}

}  // namespace gamecontent
