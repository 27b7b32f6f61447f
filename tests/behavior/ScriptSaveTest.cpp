// Save data through the script API: the game attributes and single values in
// a save store on disk.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>

#include "behavior/Script.h"
#include "platform/net/SharedObject.h"
#include "support/BareEngine.h"
#include "support/SaveStoreFolder.h"
#include "support/TraceRecorder.h"
#include "utils/TextError.h"
#include "utils/Utils.h"

namespace velmora {
namespace {

using platform::net::SharedObject;
using testing::SaveStoreFolder;
namespace fs = std::filesystem;

// Shared ground of the save tests: a bare engine with a few game attributes, a save folder on
// disk, a trace recorder and a list of completion results. A typical test saves, lets the
// completions run, restarts the store so that the next read comes from disk, and then loads.
class ScriptSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        Script::engine = &engine;
        // Text, whole number, float and list, so the tests can tell whether a kind survives
        // saving. Several tests rely on these values and on there being exactly four attributes;
        // one calls SetUp() again to get them back.
        engine.setGameAttribute("Language", Value("fr"));
        engine.setGameAttribute("Level", Value(3));
        engine.setGameAttribute("Volume", Value(0.5));
        engine.setGameAttribute("Medals", Value::list({Value(1), Value(0), Value(2)}));
    }
    // Script::engine points at a member of this fixture. TearDown runs before the members are
    // destroyed, so the statics are reset while that engine still exists.
    void TearDown() override { Script::resetStatics(); }

    // Completions record what they were given.
    Script::SaveCompletion record() {
        // Appends instead of overwriting, so a test sees how many completions ran and in which
        // order. The lambda holds this, so a pending completion has to run before the test ends.
        return [this](bool ok) { results.push_back(ok); };
    }
    bool traced(const std::string& part) const {
        for (const auto& line : trace.texts())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    SaveStoreFolder folder;
    testing::BareEngine engine;
    testing::TraceRecorder trace;
    std::vector<bool> results;
};

TEST_F(ScriptSaveTest, SavedAttributesComeBackAsSavedNotAsChangedSince) {
    Script::saveGame("mySave", record());
    EXPECT_TRUE(results.empty()) << "the completion runs between steps, not inside the call";
    SaveStoreFolder::settle();
    EXPECT_EQ(results, std::vector<bool>{true});
    ASSERT_TRUE(fs::exists(folder.file("mySave")));

    // The live list changes after the save; so do the others.
    engine.getGameAttribute("Medals").asList()->at(0) = Value(3);
    // Level and Volume are changed as well, so the values checked after loading cannot be ones
    // that were simply never touched.
    engine.setGameAttribute("Level", Value(9));
    engine.setGameAttribute("Volume", Value(1.0));

    SaveStoreFolder::restart();  // as a new run of the game would
    Script::loadGame("mySave", record());
    // The second result is there without a call to settle(): loading reports inside the call,
    // unlike saving.
    EXPECT_EQ(results, (std::vector<bool>{true, true}));
    Value medals = engine.getGameAttribute("Medals");
    // The first entry is 1 again although the live list was set to 3 after the save, so saving
    // took a copy of the list and not a reference to it.
    EXPECT_EQ(*medals.asList(), (ValueList{Value(1), Value(0), Value(2)}));
    // The kind is checked apart from the value: a whole number must not come back from the text on
    // disk as a float, nor a float as a whole number.
    EXPECT_TRUE(engine.getGameAttribute("Level").isInt());
    EXPECT_EQ(engine.getGameAttribute("Level"), Value(3));
    EXPECT_TRUE(engine.getGameAttribute("Volume").isFloat());
    EXPECT_EQ(engine.getGameAttribute("Language"), Value("fr"));

    // Loading again gives new lists: changing one changes neither store nor the next load.
    medals.asList()->push_back(Value(7));
    Script::loadGame("mySave");
    EXPECT_EQ(engine.getGameAttribute("Medals").asList()->size(), 3u);
    // The message reads the first line only when the check fails, and then there is one, so an
    // empty list is never accessed.
    EXPECT_TRUE(trace.lines.empty()) << trace.lines.front().text;
}

TEST_F(ScriptSaveTest, ANeverWrittenStoreLoadsNothingAndStillReportsTrue) {
    Script::loadGame("mySave", record());
    // A store without a file counts as an empty one, not as a failure, so a first run of the game
    // gets true.
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(engine.getGameAttribute("Level"), Value(3));
    EXPECT_EQ(engine.gameAttributes->size(), 4u);
}

TEST_F(ScriptSaveTest, FieldsThatAreNoAttributesAreAddedAndSavedAgain) {
    // Level is a known attribute and OldHelpPage is not. Loading overwrites the first and adds the
    // second.
    folder.write("mySave", R"({"Level": 12, "OldHelpPage": 4})");
    Script::loadGame("mySave");
    EXPECT_EQ(engine.getGameAttribute("Level"), Value(12));
    EXPECT_EQ(engine.getGameAttribute("OldHelpPage"), Value(4));
    engine.setGameAttribute("OldHelpPage", Value(5));
    Script::saveGame("mySave");
    SaveStoreFolder::restart();
    // The restart makes this read come from the file, which shows that an attribute added by
    // loading is saved like any other.
    EXPECT_EQ(Script::loadData("mySave", "OldHelpPage"), Value(5));
}

TEST_F(ScriptSaveTest, SingleValues) {
    Script::saveData("mySave", "best", Value(5), record());
    SaveStoreFolder::settle();
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_TRUE(Script::checkData("mySave", "best"));
    EXPECT_FALSE(Script::checkData("mySave", "missing"));
    Script::saveData("mySave", "nothing", Value());
    // The key was saved, but with null, and a null value counts as no data. Likewise loading a
    // missing key gives null rather than an error.
    EXPECT_FALSE(Script::checkData("mySave", "nothing"));
    SaveStoreFolder::restart();
    Value best = Script::loadData("mySave", "best", record());
    EXPECT_TRUE(best.isInt());
    EXPECT_EQ(best, Value(5));
    EXPECT_EQ(results, (std::vector<bool>{true, true}));
    EXPECT_TRUE(Script::loadData("mySave", "missing").isNull());
}

TEST_F(ScriptSaveTest, MapsAreCopiedBothWays) {
    ValueMap controls{{Value("up"), Value::list({Value("w")})}, {Value("deadZone"), Value(0.25)}};
    Utils::saveMap(controls, "_jc-pad", record());
    // The change comes before settle(), so it also catches a save that would copy the map only
    // when its completion runs.
    controls.get(Value("up")).asList()->push_back(Value("z"));  // after the save
    SaveStoreFolder::settle();

    // One key the store lacks, one it also has, and one missing here. Loading merges: kept stays,
    // deadZone goes from 0.5 to 0.25 and up is added, which makes three.
    ValueMap loaded{{Value("kept"), Value(1)}, {Value("deadZone"), Value(0.5)}};
    Utils::loadMap(loaded, "_jc-pad", record());
    EXPECT_EQ(results, (std::vector<bool>{true, true}));
    EXPECT_EQ(loaded.size(), 3u);
    EXPECT_EQ(loaded.get(Value("kept")), Value(1));
    EXPECT_EQ(loaded.get(Value("deadZone")), Value(0.25));
    EXPECT_EQ(*loaded.get(Value("up")).asList(), ValueList{Value("w")});

    // The loaded list is the map's own: changing it leaves the store alone.
    loaded.get(Value("up")).asList()->clear();
    ValueMap again;
    Utils::loadMap(again, "_jc-pad");
    EXPECT_EQ(again.get(Value("up")).asList()->size(), 1u);

    ValueMap fresh{{Value("a"), Value(1)}};
    Utils::loadMap(fresh, "_jc-never", record());
    EXPECT_EQ(fresh.size(), 1u);
    EXPECT_EQ(results.back(), true);

    MapPtr copy = Utils::copyMap(fresh);
    EXPECT_EQ(copy->get(Value("a")), Value(1));
    // The copy has the same entries but is a map of its own.
    EXPECT_NE(copy.get(), &fresh);

    const std::string before = SaveStoreFolder::read(folder.file("_jc-pad"));
    // The file must stay the same byte for byte, whatever value is passed along.
    Utils::convertLegacySharedObject("_jc-pad", Value(1));
    EXPECT_EQ(SaveStoreFolder::read(folder.file("_jc-pad")), before);
}

TEST_F(ScriptSaveTest, AnAttributeThatCannotBeSavedMakesTheCompletionFalse) {
    Value cyclic = Value::list();
    // The list is now its own element, so writing it out would never end. The save has to notice
    // this and leave out that one field.
    cyclic.asList()->push_back(cyclic);
    engine.setGameAttribute("Loop", cyclic);
    Script::saveGame("mySave", record());
    SaveStoreFolder::settle();
    // One field left out is enough for false, even though the other attributes were written.
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_TRUE(traced("field \"Loop\": the value holds itself"));
    // The others are on disk all the same.
    SaveStoreFolder::restart();
    EXPECT_EQ(Script::loadData("mySave", "Level"), Value(3));
    EXPECT_FALSE(Script::checkData("mySave", "Loop"));
    // The list holds a shared reference to itself, so its memory would never be released. Emptying
    // it breaks the circle.
    cyclic.asList()->clear();
}

TEST_F(ScriptSaveTest, StoresThatCannotBeReadWholeLoadNothingAndAreKeptAside) {
    // A thousand brackets opened and closed again: valid JSON, but deep enough to endanger a
    // reader that calls itself for each level.
    std::string deep = std::string(1000, '[') + std::string(1000, ']');
    struct Row {
        const char* what;
        std::string bytes;
        const char* reason;
    } rows[] = {
        {"empty", "", "not a JSON text"},
        {"truncated", R"({"Level": 7, "Medals": [1, 2)", "not a JSON text"},
        {"garbage", "\x89PNG\r\n\x1a\n", "not a JSON text"},
        {"1000 deep", R"({"Level": 7, "Medals": )" + deep + "}", "nested deeper than"},
        {"very large", R"({"Level": 7, "Language": ")" + std::string(SharedObject::MAX_FILE_BYTES, 'e') + "\"}",
         "larger than"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The store is forgotten in memory and removed on disk, with any .corrupt file of the row
        // before, so that each row is judged on its own bytes.
        SaveStoreFolder::restart();
        fs::remove_all(folder.folder());
        folder.write("mySave", r.bytes);
        trace.clear();
        results.clear();

        Script::loadGame("mySave", record());
        EXPECT_EQ(results, std::vector<bool>{true});
        EXPECT_TRUE(traced(r.reason));
        // Several of the damaged texts begin with a good Level of 7. It must not be taken over: a
        // store that cannot be read whole gives nothing at all.
        EXPECT_EQ(engine.getGameAttribute("Level"), Value(3));
        EXPECT_EQ(engine.getGameAttribute("Language"), Value("fr"));
        EXPECT_EQ(engine.getGameAttribute("Volume"), Value(0.5));
        EXPECT_EQ(engine.getGameAttribute("Medals").asList()->size(), 3u);
        EXPECT_EQ(engine.gameAttributes->size(), 4u);
        // The unreadable bytes are kept unchanged under the name with .corrupt added. The later
        // check shows that the next save does not overwrite them.
        EXPECT_EQ(SaveStoreFolder::read(folder.file("mySave").string() + ".corrupt"), r.bytes);
        // The game goes on, and its next save is whole.
        Script::saveGame("mySave", record());
        SaveStoreFolder::settle();
        EXPECT_EQ(results.back(), true);
        EXPECT_EQ(SaveStoreFolder::read(folder.file("mySave").string() + ".corrupt"), r.bytes);
    }
}

TEST_F(ScriptSaveTest, AFieldOfTheWrongKindOrDamagedIsLeftOutAndTheOthersLoad) {
    struct Row {
        const char* what;
        const char* field;  // the bad field's JSON
        const char* reason;
    } rows[] = {
        {"text for a Float", R"("Volume": "loud")", "field \"Volume\" holds a String where the game attribute is a Float"},
        {"map for a list", R"("Medals": {"a": 1})", "field \"Medals\" holds a Map where the game attribute is a List"},
        {"null for a text", R"("Language": null)", "field \"Language\" holds a null where the game attribute is a String"},
        {"damaged value", R"("Volume": {"$float": "loud"})", "field \"Volume\": \"$float\" holds"},
        {"Int out of range", R"("Volume": 7000000000)", "field \"Volume\": the whole number 7000000000 is outside"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Puts the four attributes back, because the row before loaded Level 12 and would make
        // this row's check pass by itself.
        SetUp();
        SaveStoreFolder::restart();
        // The bad field comes first: it stops nothing after it.
        const std::string text = std::string("{") + r.field + R"(, "Level": 12, "Extra": [4])" + "}";
        folder.write("mySave", text);
        trace.clear();
        results.clear();

        Script::loadGame("mySave", record());
        EXPECT_EQ(results, std::vector<bool>{true});
        EXPECT_TRUE(traced(r.reason));
        EXPECT_EQ(engine.getGameAttribute("Level"), Value(12));
        EXPECT_EQ(*engine.getGameAttribute("Extra").asList(), ValueList{Value(4)});
        // Whichever field is the bad one, its attribute keeps the value from SetUp, so all three
        // can be checked in every row.
        EXPECT_EQ(engine.getGameAttribute("Volume"), Value(0.5));
        EXPECT_EQ(engine.getGameAttribute("Language"), Value("fr"));
        EXPECT_EQ(engine.getGameAttribute("Medals").asList()->size(), 3u);
        EXPECT_FALSE(fs::exists(folder.file("mySave").string() + ".corrupt")) << "nothing is set aside";
        EXPECT_EQ(SaveStoreFolder::read(folder.file("mySave")), text);

        // The next save keeps the loaded progress.
        Script::saveGame("mySave", record());
        SaveStoreFolder::settle();
        EXPECT_EQ(results.back(), true);
        SaveStoreFolder::restart();
        EXPECT_EQ(Script::loadData("mySave", "Level"), Value(12));
        // The save wrote the attribute's own 0.5 over the bad field, so after a restart the store
        // reads without a complaint about it.
        EXPECT_EQ(Script::loadData("mySave", "Volume"), Value(0.5));
    }
}

TEST_F(ScriptSaveTest, BadStoreNamesAreTracedAndAnsweredFalse) {
    // The shortest and the longest side of the rule: no name at all, and one byte more than the
    // limit of 80.
    for (const std::string& name : {std::string(), std::string(SharedObject::MAX_NAME_BYTES + 1, 's')}) {
        SCOPED_TRACE("name of " + std::to_string(name.size()) + " bytes");
        trace.clear();
        results.clear();
        ValueMap map{{Value("a"), Value(1)}};
        EXPECT_NO_THROW({
            Script::saveGame(name, record());
            Script::saveData(name, "best", Value(1), record());
            Script::loadGame(name, record());
            EXPECT_TRUE(Script::loadData(name, "best", record()).isNull());
            EXPECT_FALSE(Script::checkData(name, "best"));
            Utils::saveMap(map, name, record());
            Utils::loadMap(map, name, record());
        });
        SaveStoreFolder::settle();
        // Six of the calls take a completion; checkData has none. Each must be answered once with
        // false, so a caller waiting for an answer is not left hanging.
        EXPECT_EQ(results, std::vector<bool>(6, false));
        EXPECT_TRUE(traced("saveData refused: "));
        EXPECT_TRUE(traced(name.empty() ? "the empty name is refused" : "is longer than 80 bytes"));
        EXPECT_EQ(map.size(), 1u);
    }
    // A refused name must not even create the save folder.
    EXPECT_FALSE(fs::exists(folder.folder()));
}

TEST_F(ScriptSaveTest, AKeyThatIsNotUtf8IsRefusedAndTheStoreStaysWritable) {
    // The byte 0xFF cannot occur in UTF-8. If such a key got into the store, the whole file could
    // no longer be written as JSON text.
    Script::saveData("mySave", "bad\xff", Value(1), record());
    SaveStoreFolder::settle();
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_TRUE(traced("the key \"bad\\xFF\" is not UTF-8 text"));

    engine.setGameAttribute("Caf\xe9", Value(2));  // Latin-1, not UTF-8
    Script::saveGame("mySave", record());
    Script::saveData("mySave", "good", Value(2), record());
    SaveStoreFolder::settle();
    // The game save is false for its one bad attribute, but the call after it succeeds, so the bad
    // key did not stay in the store and block later saves.
    EXPECT_EQ(results, (std::vector<bool>{false, false, true}));
    EXPECT_FALSE(traced("Failed to flush"));
    SaveStoreFolder::restart();
    EXPECT_EQ(Script::loadData("mySave", "good"), Value(2));
    EXPECT_EQ(Script::loadData("mySave", "Level"), Value(3));
}

TEST_F(ScriptSaveTest, ACompletionThatRaisesATextErrorIsTracedAndTheNextOneRuns) {
    // The error leaves the completion while others are waiting. It has to be caught and traced for
    // each one, or the next completion would never run.
    Script::saveGame("mySave", [](bool) { throw TextError("the completion failed"); });
    Script::saveData("mySave", "best", Value(1), record());
    SaveStoreFolder::settle();
    EXPECT_TRUE(trace.contains("the completion failed"));
    EXPECT_EQ(results, std::vector<bool>{true});
}

TEST_F(ScriptSaveTest, AMillionFieldStoreLoadsWhole) {
    // 12 MB, under the size limit: key by key into an insertion-ordered map
    // it would take hours, so this also tells that loading is linear.
    std::string text = "{";
    for (int i = 0; i < 1'000'000; ++i)
        text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i % 100);
    text += "}";
    // Makes sure the text is below the size limit; otherwise the store would be set aside and the
    // test would say nothing about loading speed.
    ASSERT_LT(text.size(), SharedObject::MAX_FILE_BYTES);
    folder.write("mySave", text);
    Script::loadGame("mySave", record());
    EXPECT_EQ(results, std::vector<bool>{true});
    // The million fields of the store and the four attributes that were there before, none lost or
    // counted twice.
    EXPECT_EQ(engine.gameAttributes->size(), 1'000'004u);
    EXPECT_EQ(engine.getGameAttribute("k0"), Value(0));
    EXPECT_EQ(engine.getGameAttribute("k999999"), Value(99));
    EXPECT_EQ(engine.getGameAttribute("Level"), Value(3));
    EXPECT_TRUE(trace.lines.empty());
}

TEST_F(ScriptSaveTest, NumbersFitEitherNumberKindAndNullAttributesTakeAnything) {
    // A null attribute has no kind to compare with, so a field of any kind may fill it, here a
    // list.
    engine.setGameAttribute("Unset", Value());
    folder.write("mySave", R"({"Volume": 1, "Level": 4.5, "Unset": [1]})");
    Script::loadGame("mySave");
    EXPECT_EQ(engine.getGameAttribute("Volume"), Value(1));
    EXPECT_EQ(engine.getGameAttribute("Level"), Value(4.5));
    EXPECT_TRUE(engine.getGameAttribute("Unset").isList());
}

// Root may write anywhere: a test run as root drops to an ordinary user in a
// child process for what the folder permissions must forbid. Returns the
// child's exit code.
int asOrdinaryUser(const std::function<int()>& body) {
    // The child works on a copy of the whole process, so what it changes in the engine or in
    // results does not reach the parent. The exit code is the one answer that comes back, so the
    // body returns numbers instead of using test checks.
    pid_t child = ::fork();
    if (child == 0) {
        // The group is given up first, because after giving up the user the process may no longer
        // change its group. Exit code 90 tells that this step failed, and _exit skips the exit
        // handlers copied from the parent.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(90);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // 100 stands for a child that was ended by a signal, apart from the codes of the body and from
    // 90.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST_F(ScriptSaveTest, AReadOnlyFolderMakesTheFlushFailAndTheCompletionFalse) {
    Script::saveGame("mySave");
    const std::string before = SaveStoreFolder::read(folder.file("mySave"));
    ::chmod(folder.folder().parent_path().c_str(), 0755);
    ::chmod(folder.file("mySave").c_str(), 0644);
    ::chmod(folder.folder().c_str(), 0555);
    // The folder can now be entered and read but not written to, and the file is readable for
    // other users. The restart makes the child load from the file and not from memory.
    SaveStoreFolder::restart();

    int code = asOrdinaryUser([this] {
        trace.clear();
        Script::loadGame("mySave");
        if (engine.getGameAttribute("Level") != Value(3)) return 1;
        // Changes the attribute so that the save has something new to write; the failed attempt
        // must not reach the file.
        engine.setGameAttribute("Level", Value(4));
        Script::saveGame("mySave", record());
        SaveStoreFolder::settle();
        if (results != std::vector<bool>{false}) return 2;
        if (!traced("Error: Failed to flush save file: cannot write")) return 3;
        return 0;
    });
    ::chmod(folder.folder().c_str(), 0755);
    // The folder is writable again before the checks, so it can be cleaned up even when one of
    // them fails.
    EXPECT_EQ(code, 0) << "1: not loaded, 2: completion not false, 3: not traced";
    EXPECT_EQ(SaveStoreFolder::read(folder.file("mySave")), before);
    // The folder must hold one entry, the old save file, whose content the check above found
    // unchanged.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.folder()), fs::directory_iterator()), 1)
        << "no temporary file is left";
}

}  // namespace
}  // namespace velmora
