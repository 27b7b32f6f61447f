// The French texts of the game write the apostrophe one way, the straight
// one that nearly all of them use: a screen that mixes "d'or" and a curly
// one beside it reads as two hands. Walked from the sources themselves: every
// French text of the content (the fields named for French), the texts drawn
// in the French pictures, and every text written in the game's code.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace velmora::testing::frenchtexts {
namespace {

const std::string CURLY_STORED = "~x2019";  // the content's escaped form
const std::string CURLY_UTF8 = "\xE2\x80\x99";

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// An apostrophe between two letters (an escaped letter counts).
int straightApostrophes(const std::string& text) {
    static const std::regex elided("[A-Za-z]'([A-Za-z]|~x00)");
    return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), elided), std::sregex_iterator()));
}

bool frenchKey(const std::string& key) {
    if (key == "fr") return true;
    for (const char* end : {"_FR", "_Fr", "FR", "Fr"})
        if (key.size() > std::strlen(end) && key.compare(key.size() - std::strlen(end), std::string::npos, end) == 0)
            return true;
    return false;
}

struct French {
    std::map<std::string, int> curly;  // where -> how many
    int straight = 0;
    int texts = 0;
    void add(const std::string& where, const std::string& text) {
        ++texts;
        straight += straightApostrophes(text);
        const int c = count(text, CURLY_STORED) + count(text, CURLY_UTF8);
        if (c) curly[where] += c;
    }
};

void walkJson(const nlohmann::json& j, const std::string& where, bool french, French& out) {
    if (j.is_string()) {
        if (french) out.add(where, j.get<std::string>());
    } else if (j.is_array()) {
        for (std::size_t i = 0; i < j.size(); ++i) walkJson(j[i], where + "/" + std::to_string(i), french, out);
    } else if (j.is_object()) {
        for (const auto& [key, value] : j.items()) walkJson(value, where + "/" + key, french || frenchKey(key), out);
    }
}

French frenchTexts() {
    French out;
    const fs::path content = CONTENT_SOURCE_DIR;
    for (const auto& entry : fs::recursive_directory_iterator(content)) {
        const fs::path& p = entry.path();
        const std::string name = p.filename().string();
        if (p.extension() == ".json") {
            walkJson(nlohmann::json::parse(readFile(p)), fs::relative(p, content).string() + ":", false, out);
        } else if (p.extension() == ".svg" && name.size() > 7 && name.compare(name.size() - 7, 7, "-fr.svg") == 0) {
            static const std::regex text("<text[^>]*>([^<]*)<");
            const std::string svg = readFile(p);
            for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text); it != std::sregex_iterator(); ++it)
                out.add(fs::relative(p, content).string(), (*it)[1]);
        }
    }
    // The code's own texts: any curly apostrophe written there is in a text
    // the game shows (the code's texts are English or French).
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(PROJECT_SOURCE_ROOT) / "src" / "scripts")) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        const std::string code = readFile(entry.path());
        const int c = count(code, CURLY_STORED) + count(code, CURLY_UTF8);
        if (c) out.curly[entry.path().filename().string()] += c;
    }
    return out;
}

TEST(FrenchTexts, EveryFrenchTextWritesTheApostropheTheStraightWay) {
    const French french = frenchTexts();
    // The walk finds the French texts, or it checks nothing.
    EXPECT_GT(french.texts, 300);
    EXPECT_GT(french.straight, 100);
    for (const auto& [where, n] : french.curly)
        ADD_FAILURE() << where << ": " << n << " curly apostrophe(s) among French texts that write it straight";
}

TEST(FrenchTexts, TheWalkSeesBothStyles) {
    French sample;
    sample.add("a", "L'or d~x2019argent");
    sample.add("b", "sur l\xE2\x80\x99\xC3\xA9pid\xC3\xA9mie, aujourd'hui l'~x00e9t~x00e9");
    EXPECT_EQ(sample.straight, 3);
    EXPECT_EQ(sample.curly.at("a"), 1);
    EXPECT_EQ(sample.curly.at("b"), 1);
    EXPECT_TRUE(frenchKey("IntroText_FR") && frenchKey("TextSequence_Fr") && frenchKey("fr"));
    EXPECT_FALSE(frenchKey("Bubble1_EN") || frenchKey("en") || frenchKey("Fr"));
}

}  // namespace
}  // namespace velmora::testing::frenchtexts
