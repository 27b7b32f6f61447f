#pragma once
// What the game's code names, read from its sources (src/scripts): the
// actor types it creates or looks up, the scenes it switches to, the layers
// and behaviours it addresses, per class. The content tests check these
// against the content, so that a renamed ID or a scene without the layer its
// code fades is found before anyone plays it.
//
// The reading is lexical and deliberately simple: integer constants
// (`constexpr int NAME = 12;`, arrays `NAME[3] = {1, 2, 3}`) and string
// constants are resolved by name in the class's own files first, then
// across the game when the name has one value there.
#include <map>
#include <set>
#include <string>
#include <vector>

namespace gamecontent {

struct ClassCode {
    std::string stem;                                   // file name without extension: the class
    std::set<int> actorTypes;                           // created, looked up or compared
    std::set<int> createdTypes;                         // of these, created
    std::set<int> scenes;                               // switched to
    std::set<std::string> layers;                       // named layers faded, looked up or created on
    std::set<std::string> behaviors;                    // behaviours messaged by name
    std::set<std::string> sceneBehaviors;               // of these, messaged on the running scene
    std::set<std::pair<int, std::string>> typeMessages; // an actor of the type told the behaviour
};

class GameCodeIndex {
public:
    explicit GameCodeIndex(const std::string& scriptsDir);

    const std::map<std::string, ClassCode>& classes() const { return classes_; }
    const ClassCode* find(const std::string& stem) const;
    // Union over every class.
    std::set<int> allActorTypes() const;
    std::set<int> allScenes() const;

    // Comments removed: names in comments are not what the code names.
    static std::string stripComments(const std::string& text);

private:
    std::vector<int> resolveInts(const std::string& stem, const std::string& token) const;
    std::string resolveText(const std::string& stem, const std::string& token) const;

    std::map<std::string, std::string> text_;                                   // stem -> .h + .cpp
    std::map<std::string, std::map<std::string, std::vector<int>>> ints_;      // stem -> name -> values
    std::map<std::string, std::map<std::string, std::string>> texts_;          // stem -> name -> text
    std::map<std::string, std::set<std::vector<int>>> globalInts_;
    std::map<std::string, std::set<std::string>> globalTexts_;
    std::map<std::string, ClassCode> classes_;
};

}  // namespace gamecontent
