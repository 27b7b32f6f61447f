#pragma once
// A chapter title card: a title and a date line in the player's language,
// shown for 2.5 s before the scene fades into the next one.
#include <string>

#include "behavior/SceneScript.h"
#include "scripts/common/GameTools.h"

namespace game {

class ChapterTitleCard : public velmora::SceneScript {
public:
    ActorHandle _DateActor;
    ActorHandle _TitleActor;
    std::string _TitleText_EN;
    std::string _DateTexte_EN;
    velmora::Value _NextScene;
    std::string _TitleTextFR;
    std::string _DateTextFR;

    void init() override;

    static constexpr int TEXT_ACTOR_TYPE = 537;
    static constexpr double TITLE_TEXT_TYPE = 15;
    static constexpr double DATE_TEXT_TYPE = 16;
    static constexpr double SHOWN_MS = 2500;
    static constexpr double FADE_SECONDS = 1.5;
    // Where a card without a next scene goes.
    static constexpr int TITLE_SCENE = 3;

    static const velmora::ClassRecord& record();

private:
    void moveOn();
};

}  // namespace game
