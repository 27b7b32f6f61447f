#pragma once
// A headless scene for actor tests: an engine without display tree, an actor
// registry with the built-in groups and two layers, a sprite with three
// animations, actor types in simple and minimal physics, and a mouse that
// the test moves and clicks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/BareEngine.h"
#include "support/TestLayer.h"
#include "support/TraceRecorder.h"
#include "engine/ActorRegistry.h"
#include "engine/Config.h"
#include "engine/Engine.h"
#include "input/Input.h"
#include "models/actor/Actor.h"
#include "models/actor/ActorLayer.h"
#include "models/actor/Group.h"
#include "models/resource/ActorType.h"
#include "models/resource/Animation.h"
#include "models/resource/Resource.h"
#include "models/resource/Sprite.h"
#include "platform/display/Sprite.h"
#include "utils/motion/TweenManager.h"
#include "support/DataInMemory.h"

namespace velmora::testing {

// Whether some trace line contains the text.
inline bool traced(const TraceRecorder& trace, const std::string& part) {
    for (const auto& line : trace.lines)
        if (line.text.find(part) != std::string::npos) return true;
    return false;
}

class ActorFixture : public ::testing::Test {
protected:
    static constexpr int SPRITE_ID = 50;

    void SetUp() override {
        Engine::SCALE = 1;
        Engine::screenWidth = 640;
        Engine::screenHeight = 480;
        Engine::sceneWidth = 2000;
        Engine::sceneHeight = 2000;
        Engine::cameraX = Engine::cameraY = 0;
        Engine::paddingLeft = Engine::paddingRight = Engine::paddingTop = Engine::paddingBottom = 0;
        Config::pixelsnap = false;

        sprite = std::make_unique<Sprite>(SPRITE_ID, -1, "Card", 0, true);
        addAnimation(0, "idle", 32, 32, 1, false);
        addAnimation(1, "walk", 32, 32, 3, false);
        addAnimation(2, "big", 64, 48, 1, false);
        velmora::testing::dataWith({sprite.get()});

        cardType = makeType(7, "Card", 5, PhysicsMode::SIMPLE_PHYSICS);
        markerType = makeType(8, "Marker", 5, PhysicsMode::MINIMAL_PHYSICS);

        // The engine's own registry, as a started engine has.
        engine.actors = std::make_unique<ActorRegistry>(engine);
        registry = engine.actors.get();
        registry->addGroup(3, "Actors");
        registry->addGroup(5, "Cards");
        testLayers.add(back);
        testLayers.add(front);
        registry->setLayers(&testLayers);
    }

    void TearDown() override {
        engine.actors.reset();
        registry = nullptr;
        TweenManager::resetStatics();
        Input::resetStatics();
        Actor::resetStatics();
        Data::resetStatics();
        Config::pixelsnap = false;
    }

    void addAnimation(int id, const std::string& name, int w, int h, int frames, bool looping) {
        sprite->animations[id] = std::make_unique<Animation>(
            id, name, sprite.get(), std::map<int, Hitbox>{{0, Hitbox(w, h, 0, 0, true, 5)}}, std::map<int, FixtureDef>{},
            looping, false, w * frames, h, w * 0.5, h * 0.5, std::vector<int>(static_cast<size_t>(frames), 100), frames,
            frames, 1);
    }

    std::unique_ptr<ActorType> makeType(int id, const std::string& name, int group, int mode) {
        auto t = std::make_unique<ActorType>(id, -1, name, group, SPRITE_ID, ActorType::BehaviorValues{}, BodyDef{},
                                             mode, true, true, true);
        return t;
    }

    // A live actor of the card type at (x, y) (top-left corner), on the back layer.
    Actor& card(double x = 100, double y = 100) { return *registry->createActorOfType(cardType.get(), x, y, 1); }

    // One fixed step of the actor pass and the end-of-frame bookkeeping.
    void step(double elapsed = 10) {
        TweenManager::update(static_cast<int>(elapsed));
        {
            std::vector<ActorBase*> died;
            registry->updateActors(elapsed, died);
        }
        registry->bookkeeping();
    }

    BareEngine engine;
    std::unique_ptr<Sprite> sprite;
    std::unique_ptr<ActorType> cardType, markerType;
    TestLayer back{1, "Back", 0}, front{2, "Front", 1};
    TestLayers testLayers;
    // The mouse as the input state holds it (root-view pixels).
    struct MouseState {
        double x = 0, y = 0;
        bool down = false, pressed = false, released = false;
    };
    struct InputMouse {
        double& x = Input::mouseX;
        double& y = Input::mouseY;
        bool& down = Input::mouseDown;
        bool& pressed = Input::mousePressed;
        bool& released = Input::mouseReleased;
        InputMouse& operator=(const MouseState& m) {
            x = m.x, y = m.y, down = m.down, pressed = m.pressed, released = m.released;
            return *this;
        }
    };
    InputMouse mouse;
    ActorRegistry* registry = nullptr;
};

}  // namespace velmora::testing
