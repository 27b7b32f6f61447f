// The cinematics: captions one per OK in the player's language, the slides
// moving on by the phase, and the end of a cinematic.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>
#include <string>

#include "behavior/Script.h"
#include "engine/Engine.h"
#include "engine/Labels.h"
#include "graphics/fonts/Label.h"
#include "models/actor/Actor.h"
#include "models/scene/RegularLayer.h"
#include "scripts/common/GameTools.h"
#include "scripts/common/PresentationTools.h"
#include "support/GameDriver.h"

namespace velmora::testing {
namespace {

constexpr int NEW_GAME = 78, INTRO = 2, FIRST_BOARD = 140, TITLE = 3, ABOUT = 126;
constexpr int CAPTION = 219, OK_BUTTON = 101, SLIDE = 97, FIVE_PICTURES = 335, CROSS_FADE = 316, ZOOM = 330;

GameDriver::Options at(int scene, double language = 0) {
    GameDriver::Options o;
    o.startScene = scene;
    o.attributes = {{"Langage", Value(language)}};
    return o;
}

// What the OK button does: the scene's behaviours first, then every live actor of group 6.
void pressOk() {
    game::shoutToScene("_customEvent_ButtonOk");
    for (Actor* a : game::liveActorsOfGroup(6)) game::shout(a, "_customEvent_ButtonOk");
}

// The text the caption actor shows.
std::string captionText(GameDriver& game) {
    Actor* caption = game.actorOfType(CAPTION);
    auto* label = caption ? caption->getActorValue(Labels::LABEL).objectAs<Label>() : nullptr;
    return label ? label->get_text() : "<no caption>";
}

Value cine(const char* attribute) {
    Script script;
    return script.getValueForScene("Cine_Control", attribute);
}

void setCine(const char* attribute, const Value& value) {
    Script script;
    script.setValueForScene("Cine_Control", attribute, value);
}

TEST(CinematicTest, ANewGameLeadsThroughTheIntroToTheFirstBoardInEnglish) {
    GameDriver game(at(NEW_GAME));
    EXPECT_TRUE(game::gameFlag("Cinematic"));
    game.runFor(150);
    EXPECT_EQ(game::num(cine("_TextIndex")), 1);
    EXPECT_TRUE(game::liveActor(cine("_TextBox")));
    pressOk();
    EXPECT_TRUE(game.actorsOfType(OK_BUTTON).empty());
    EXPECT_EQ(game.shoutCount("_customEvent_ExitScene"), 1);
    ASSERT_TRUE(game.waitForScene(INTRO, 6000));

    game.clear();
    game.runFor(150);
    EXPECT_EQ(game::num(cine("_TextIndex")), 1);
    std::vector<std::string> seen = {game::text((*cine("_TextSequence_En").asList())[0])};
    for (int ok = 1; ok <= 2; ++ok) {
        pressOk();
        game.runFor(600);
        EXPECT_EQ(game::num(cine("_TextIndex")), ok + 1);
        seen.push_back(game::text((*cine("_TextSequence_En").asList())[ok]));
    }
    EXPECT_EQ(seen.front(), "Winter 2019. Far away, a new virus appears in a big city.");
    EXPECT_EQ(seen.back(),
              "Hospitals fill up, carers hold the line. Now it is your turn: find the pairs and push the infection back!");
    // The slide: OK 1 and 2 open on "un" and "deux".
    game.runFor(200);
    Actor* slide = game.actorOfType(SLIDE);
    ASSERT_TRUE(slide);
    EXPECT_EQ(game.shoutCount("_customEvent_SoundDiapositive"), 2);
    EXPECT_EQ(slide->getAnimation(), "deux");
    EXPECT_DOUBLE_EQ(slide->realScaleX, 1.0);

    pressOk();  // the last caption was shown: the cinematic ends and the projector turns off
    EXPECT_TRUE(game.actorsOfType(OK_BUTTON).empty());
    EXPECT_EQ(game.shoutCount("_customEvent_SoundDiapositive2"), 1);
    game.runFor(450);
    EXPECT_EQ(game.sceneID(), INTRO);
    EXPECT_TRUE(game.waitForScene(FIRST_BOARD, 6000));
}

TEST(CinematicTest, TheCaptionsFollowOneAnotherInTheLanguageOfThePlayer) {
    const std::vector<std::string> english = {
        "Winter 2019. Far away, a new virus appears in a big city.",
        "It travels with us: by plane, by train, from hand to hand.",
        "Hospitals fill up, carers hold the line. Now it is your turn: find the pairs and push the infection back!"};
    const std::vector<std::string> french = {
        "Hiver 2019. Loin d'ici, un nouveau virus appara~x00eet dans une grande ville.",
        "Il voyage avec nous~x00a0: en avion, en train, de main en main.",
        "Les h~x00f4pitaux se remplissent, les soignants tiennent bon. ~x00c0~x00a0vous de jouer~x00a0: trouvez les paires "
        "et repoussez l'infection~x00a0!"};
    for (double language : {0.0, 1.0}) {
        GameDriver game(at(INTRO, language));
        const auto& expected = language == 0 ? english : french;
        game.runFor(90);
        EXPECT_NE(captionText(game), expected[0]);
        game.runFor(60);
        std::vector<std::string> shown = {captionText(game)};
        for (int ok = 1; ok <= 2; ++ok) {
            pressOk();
            game.runFor(100);
            shown.push_back(captionText(game));
        }
        EXPECT_EQ(shown, expected) << "language " << language;
        pressOk();
        game.runFor(600);
        Actor* caption = game.actorOfType(CAPTION);
        ASSERT_TRUE(caption);
        EXPECT_LT(caption->alpha(), 0.5) << "the caption fades out at the end";
        EXPECT_TRUE(game.waitForScene(FIRST_BOARD, 6000));
    }
}

TEST(CinematicTest, TheOkButtonLeadsANewGameThroughTheIntroInFrench) {
    GameDriver game(at(NEW_GAME, 1));
    game.runFor(150);
    EXPECT_EQ(captionText(game), "Une nouvelle histoire commence. Cliquez sur OK quand vous ~x00eates pr~x00eat.");
    ASSERT_TRUE(game.click(game.actorOfType(OK_BUTTON)));
    ASSERT_TRUE(game.waitForScene(INTRO, 6000));
    game.runFor(150);
    std::vector<std::string> shown = {captionText(game)};
    for (int ok = 1; ok <= 2; ++ok) {
        ASSERT_TRUE(game.click(game.actorOfType(OK_BUTTON))) << ok;
        game.runFor(600);
        shown.push_back(captionText(game));
    }
    EXPECT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown.back(), "Les h~x00f4pitaux se remplissent, les soignants tiennent bon. ~x00c0~x00a0vous de jouer~x00a0: "
                            "trouvez les paires et repoussez l'infection~x00a0!");
    EXPECT_EQ(game.actorOfType(SLIDE)->getAnimation(), "deux");
    ASSERT_TRUE(game.click(game.actorOfType(OK_BUTTON)));
    EXPECT_TRUE(game.waitForScene(FIRST_BOARD, 6000));
}

// The first caption comes up a moment after the scene starts. A click
// before it confirms nothing: the player still reads the first caption, and
// the slides stay in step with the captions.
TEST(CinematicTest, AClickBeforeTheFirstCaptionSkipsNothing) {
    for (int scene : {NEW_GAME, INTRO}) {
        SCOPED_TRACE(scene);
        GameDriver game(at(scene));
        game.runFor(20);
        ASSERT_EQ(game::num(cine("_TextIndex")), 0);
        game.press();
        game.release();  // during a cinematic any release is an OK
        EXPECT_EQ(game::num(cine("_TextIndex")), 0);
        EXPECT_EQ(game::num(cine("_phase")), 0);
        game.runFor(150);
        EXPECT_EQ(game::num(cine("_TextIndex")), 1);
        EXPECT_EQ(game::num(cine("_phase")), 0);
        // Once it is up, a click moves the captions and the slides on.
        game.press();
        game.release();
        EXPECT_EQ(game::num(cine("_TextIndex")), scene == NEW_GAME ? 1 : 2);
    }
}

TEST(CinematicTest, TheIntroSlideOpensOnItsPicturesInStep) {
    GameDriver game(at(INTRO));
    Actor* slide = game.actorOfType(SLIDE);
    ASSERT_TRUE(slide);
    EXPECT_DOUBLE_EQ(slide->realScaleX, 0.0);
    game.runFor(800);
    EXPECT_DOUBLE_EQ(slide->realScaleX, 1.0);
    EXPECT_GE(slide->alpha(), 0.95);
    pressOk();
    EXPECT_EQ(game::num(cine("_phase")), 1);
    game.runFor(250);
    EXPECT_DOUBLE_EQ(slide->realScaleX, 0.0);
    game.runFor(500);
    EXPECT_EQ(slide->getAnimation(), "un");
    EXPECT_DOUBLE_EQ(slide->realScaleX, 1.0);
}

// The intro played through the pointer in both languages: every caption is
// shown with the slide open on a picture, the last one too; the projector
// turns off only as the cinematic ends.
TEST(CinematicTest, EveryCaptionOfTheIntroHasItsPicture) {
    for (double language : {0.0, 1.0}) {
        SCOPED_TRACE("language " + std::to_string(int(language)));
        GameDriver game(at(INTRO, language));
        game.runFor(800);  // the first caption is up and the slide has opened
        Actor* slide = game.actorOfType(SLIDE);
        ASSERT_TRUE(slide);
        int captions = 0;
        for (; captions < 10 && !game.actorsOfType(OK_BUTTON).empty(); ++captions) {
            SCOPED_TRACE("caption " + std::to_string(captions + 1) + ": " + captionText(game));
            EXPECT_DOUBLE_EQ(slide->realScaleX, 1.0) << "the slide is closed";
            EXPECT_GE(slide->alpha(), 0.9);
            ASSERT_TRUE(game.click(game.actorOfType(OK_BUTTON)));
            game.runFor(800);  // the slide closes and opens on its next picture
        }
        EXPECT_EQ(captions, static_cast<int>(cine(language == 0 ? "_TextSequence_En" : "_TextSequenceFr").asList()->size()));
        EXPECT_TRUE(game.waitForScene(FIRST_BOARD, 6000));
    }
}

TEST(CinematicTest, FrenchCaptionsAloneCountAndAnEmptyListUsesEnglish) {
    {
        GameDriver game(at(INTRO, 1));
        game.runFor(150);
        auto french = cine("_TextSequenceFr");
        ASSERT_TRUE(french.isList());
        EXPECT_EQ(game::text((*french.asList())[0]), "Hiver 2019. Loin d'ici, un nouveau virus appara~x00eet dans une grande ville.");
        for (int ok = 1; ok <= 2; ++ok) pressOk();
        EXPECT_EQ(game::num(cine("_TextIndex")), 3);
        pressOk();
        EXPECT_TRUE(game.actorsOfType(OK_BUTTON).empty());
        EXPECT_TRUE(game.waitForScene(FIRST_BOARD, 6000));
    }
    {
        GameDriver game(at(INTRO, 1));
        setCine("_TextSequenceFr", Value::list());
        game.runFor(150);
        EXPECT_EQ(game::num(cine("_TextIndex")), 1);
        EXPECT_TRUE(game.traced("no French captions"));
        EXPECT_FALSE(game.actorsOfType(OK_BUTTON).empty());
        for (int ok = 1; ok <= 2; ++ok) pressOk();
        EXPECT_EQ(game::num(cine("_TextIndex")), 3);
    }
    {
        // Another language shows nothing and ends at once.
        GameDriver game(at(INTRO, 2));
        game.runFor(150);
        EXPECT_TRUE(game.actorsOfType(OK_BUTTON).empty());
        EXPECT_TRUE(game.waitForScene(FIRST_BOARD, 6000));
    }
}

TEST(CinematicTest, WithoutCaptionActorOrNextSceneTheTitleTakesOver) {
    {
        GameDriver game(at(INTRO));
        for (Actor* caption : game.actorsOfType(CAPTION)) Script::recycleActor(caption);
        game.runFor(150);
        EXPECT_TRUE(game.traced("has no caption actor"));
        EXPECT_TRUE(game.waitForScene(TITLE, 6000));
    }
    {
        GameDriver game(at(INTRO));
        setCine("_NextScene", Value());
        game.runFor(150);
        for (int ok = 1; ok <= 4; ++ok) pressOk();
        EXPECT_TRUE(game.traced("no next scene after scene Intro"));
        EXPECT_TRUE(game.waitForScene(TITLE, 6000));
    }
}

TEST(CinematicTest, TheSpecialEndingHandsOverToTheScene) {
    GameDriver game(at(INTRO));
    setCine("_TriggerSceneEventOnEnd", Value(true));
    game.runFor(150);
    for (int ok = 1; ok <= 3; ++ok) pressOk();
    EXPECT_EQ(game.shoutCount("_customEvent_specialSceneEnding"), 1);
    EXPECT_EQ(game.shoutCount("_customEvent_ExitScene"), 0);
    game.runFor(2000);
    EXPECT_EQ(game.sceneID(), INTRO);
}

TEST(CinematicTest, TheAboutSceneIsAShortCinematicBackToTheTitle) {
    GameDriver game(at(ABOUT, 1));
    game.runFor(150);
    EXPECT_EQ(game::num(cine("_TextIndex")), 1);
    for (int ok = 1; ok <= 3; ++ok) pressOk();
    EXPECT_TRUE(game.waitForScene(TITLE, 6000));
}

// One press, one page: a double click on About's second page shows its
// third page, and the scene ends only with a later click, in both languages.
TEST(CinematicTest, ADoubleClickOnAboutShowsItsLastPage) {
    for (double language : {0.0, 1.0}) {
        SCOPED_TRACE(language);
        GameDriver game(at(ABOUT, language));
        game.runFor(150);
        ASSERT_TRUE(game.click(game.actorOfType(OK_BUTTON)));
        game.runFor(600);
        ASSERT_EQ(game::num(cine("_TextIndex")), 2);
        const std::string second = captionText(game);
        ASSERT_TRUE(game.click(game.actorOfType(OK_BUTTON)));
        game.runFor(90);
        ASSERT_TRUE(game.click(game.actorOfType(OK_BUTTON)));
        EXPECT_EQ(game::num(cine("_TextIndex")), 3);
        EXPECT_EQ(game.shoutCount("_customEvent_ExitScene"), 0) << "the double click left the last page unseen";
        EXPECT_NE(captionText(game), second);
        EXPECT_EQ(captionText(game), language == 1 ? "Merci d'avoir jou~x00e9, et prenez soin les uns des autres."
                                                  : "Thank you for playing, and take care of each other.");
        game.runFor(1000);
        EXPECT_EQ(game.sceneID(), ABOUT);
        ASSERT_TRUE(game.click(game.actorOfType(OK_BUTTON)));
        EXPECT_EQ(game.shoutCount("_customEvent_ExitScene"), 1);
        EXPECT_TRUE(game.waitForScene(TITLE, 6000));
    }
}

TEST(SlideActorTest, TheFivePictureSlideAndItsBackgroundLayers) {
    GameDriver game(at(INTRO));
    setCine("_TextSequence_En", Value::list(ValueList(10, Value("A caption"))));  // enough for every OK below
    game.runFor(150);
    // Alone in group 6: the intro's own slide leaves the group, so the phase counts this one only.
    Script::recycleActor(game.actorOfType(SLIDE));
    Actor* five = game::createOnLayer(FIVE_PICTURES, 100, 100, "main");
    ASSERT_TRUE(five);
    auto layerAlpha = [](const char* name) { return Script::engine->layers.getLayerByName(name)->alpha(); };
    const char* pictures[] = {"deux", "trois", "quatre", "cinq"};
    for (int p = 1; p <= 4; ++p) {
        pressOk();
        game.runFor(800);
        EXPECT_EQ(five->getAnimation(), pictures[p - 1]) << p;
        EXPECT_DOUBLE_EQ(five->realScaleX, 1.0);
    }
    game.runFor(2100);
    EXPECT_DOUBLE_EQ(layerAlpha("backOrdi"), 0.0);
    EXPECT_DOUBLE_EQ(layerAlpha("backDOC"), 0.0);
    pressOk();  // phase 5 changes nothing
    game.runFor(800);
    EXPECT_EQ(five->getAnimation(), "cinq");
    pressOk();  // phase 6 brings the layers back
    game.runFor(1000);
    EXPECT_GT(layerAlpha("backOrdi"), 0.3);
    EXPECT_LT(layerAlpha("backOrdi"), 0.7);
    game.runFor(1100);
    EXPECT_DOUBLE_EQ(layerAlpha("backDOC"), 1.0);
}

TEST(SlideActorTest, CrossFadeAndZoomFollowThePhase) {
    GameDriver game(at(INTRO));
    game.runFor(150);
    Script::recycleActor(game.actorOfType(SLIDE));
    Actor* cross = game::createOnLayer(CROSS_FADE, 100, 100, "main");
    Actor* zoom = game::createOnLayer(ZOOM, 300, 100, "main");
    EXPECT_DOUBLE_EQ(zoom->realScaleX, 0.75);
    // Each advances the phase in turn: the picture reads 1, the zoom 2.
    pressOk();
    game.runFor(500);
    EXPECT_EQ(game::num(cine("_phase")), 2);
    EXPECT_EQ(cross->getAnimation(), "deux");
    EXPECT_DOUBLE_EQ(cross->alpha(), 1.0);
    EXPECT_DOUBLE_EQ(cross->realScaleX, 1.0);
    EXPECT_DOUBLE_EQ(zoom->realScaleX, 1.0);
    pressOk();  // 3 and 4
    game.runFor(500);
    EXPECT_DOUBLE_EQ(zoom->realScaleX, 0.75);
    EXPECT_EQ(cross->getAnimation(), "deux");
}

}  // namespace
}  // namespace velmora::testing

namespace velmora::testing {
namespace {

// One double click, one caption, at a desktop's pace and however long the
// game's frames: a double click whose presses come 100 to 500 ms apart (the
// desktop's double-click time), or a triple click, on the OK moves every
// cinematic on by one caption; clicks well apart (700 ms) move it on by one
// caption each, each caption drawn, in both languages. The clicks are a
// hand's: each press and release at its own time inside a frame of 16 to
// 150 ms (a hitch of 200 ms too).
TEST(CinematicTest, OneDoubleClickOneCaptionAtADesktopsPace) {
    constexpr int DOCTOR_SCENE = 124;
    struct Frames {
        std::vector<int> ms;
        int firstMs, holdMs;
        std::string str() const {
            std::string out = "frames of";
            for (int f : ms) out += " " + std::to_string(f);
            return out + " ms, first press at " + std::to_string(firstMs) + ", held " + std::to_string(holdMs);
        }
    };
    const std::vector<Frames> frameSets = {{{16}, 8, 10}, {{16}, 3, 60}, {{50}, 45, 60}, {{150}, 140, 60},
                                           {{150}, 10, 10}, {{200, 150}, 190, 60}};
    struct Clicks {
        int count, gapMs;
    };
    const Clicks clickSets[] = {{2, 100}, {2, 250}, {2, 350}, {2, 400}, {2, 450}, {2, 500}, {3, 300}, {2, 700}, {3, 700}};
    for (int scene : {NEW_GAME, INTRO, ABOUT, DOCTOR_SCENE})
        for (double language : {0.0, 1.0})
            for (const Clicks& c : clickSets)
                for (const Frames& frames : frameSets) {
                    SCOPED_TRACE("scene " + std::to_string(scene) + " language " + std::to_string(language) + " clicks " +
                                 std::to_string(c.count) + " " + std::to_string(c.gapMs) + " ms apart, " +
                                 frames.str());
                    GameDriver game(at(scene, language));
                    game.runFor(300);
                    ASSERT_EQ(game::num(cine("_TextIndex")), 1);
                    ListPtr list = cine(language == 1 ? "_TextSequenceFr" : "_TextSequence_En").asList();
                    if (!list || list->empty()) list = cine("_TextSequence_En").asList();
                    const int captions = static_cast<int>(list->size());
                    std::set<int> drawn;  // the caption indices a drawn frame showed
                    game.onFrame([&] {
                        if (game.sceneID() == scene) drawn.insert(static_cast<int>(game::num(cine("_TextIndex"))));
                    });
                    game.clear();
                    GameDriver::HandClicks hand;
                    hand.count = c.count;
                    hand.gapMs = c.gapMs;
                    hand.frames = frames.ms;
                    hand.firstMs = frames.firstMs;
                    hand.holdMs = frames.holdMs;
                    ASSERT_TRUE(game.handClicks(game.actorOfType(OK_BUTTON), hand));
                    game.runFor(700);
                    game.onFrame({});
                    // Presses within the double-click time of the one before are one
                    // double click; well apart, each counts. The last caption's press
                    // ends the cinematic: no press after it counts.
                    const int accepted = std::min(c.gapMs <= 500 ? 1 : c.count, captions);
                    EXPECT_EQ(game.shoutCount("_customEvent_SoundClick"), accepted);
                    const int reached = std::min(1 + accepted, captions + 1);
                    for (int index = 1; index <= std::min(reached, captions); ++index) {
                        EXPECT_TRUE(drawn.count(index)) << "caption " << index << " was never drawn";
                    }
                    if (reached <= captions) {
                        EXPECT_EQ(game::num(cine("_TextIndex")), reached);
                    }
                }
}

}  // namespace
}  // namespace velmora::testing
