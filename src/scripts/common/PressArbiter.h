#pragma once
// Every pointer press of the game is decided here, once, as a desktop
// toolkit does: one press, one target, found from the top down. Controls
// enlist (what they are while they live: a control, a card, a page), and on
// a press or its release ask whether the press is theirs; none applies a
// press rule of its own. The first question about a press decides it for
// every control, whatever order the engine tells the actors in:
//
//  - A press within the double-click time of a press that acted, at the same
//    place (as a desktop counts a double click), belongs to that click, and
//    acts as nothing more, whatever it lands on: the same control, another
//    one appeared under the pointer, a card, the scene the click led to.
//    Each press of the click carries it on, so a burst at any desktop pace is
//    one click; a press anywhere else ends it. Only a press on another card
//    after a card's press is free (under that card's bubble too): a player
//    turns the two cards of a turn as fast as a double click.
//  - A control takes no press of a burst that began before a player could
//    see it (a burst: presses each within the double-click time and place
//    of the one before, whether or not any acted; a lone press is a burst of
//    its own). It is seen from when it appeared or, when it appeared under a
//    scene change's fade (a scene fading in, or being left), from when the
//    fade had cleared half of the screen. Presses in the dark of a fade-in,
//    or made as the last scene went, and the presses of their burst after
//    it, act on nothing of the scene that comes: an intro is not confirmed
//    unseen, no button of a menu that is still black is chosen. A control
//    the player sees fading in takes its press (a change it asks waits for
//    the fade-in's end, see SceneChange.h), and one seen before its scene
//    fades out takes its press until the scene goes.
//  - A page (a speech bubble, a dialog that any release confirms, a help
//    page, a panel over the board) takes every press, except one on a control
//    that came with it or after it and is drawn above it (the page's own close
//    button and arrows). Several pages: the latest.
//  - A show (the memorisation's "click to hide the cards") takes every press
//    that no control other than a card takes.
//  - Otherwise the topmost control under the pointer that takes presses gets
//    the press; with none, nothing does.
//
// The press belongs to its owner from its step to its release, and after.
// A press no control took starts no click. Every press is answered: it acts
// (a card's hint shown while it is held is an act that starts no click), it
// is refused with its sign, a page holds it (one it does nothing with: what
// lies under the page stays untouched), or it belongs to the click of a
// press that acted or was refused. A control that takes a press does
// something with it; one that would not says so in its role. A control
// that refuses its press (the refusal's sound and shake: a locked level, a
// card that cannot turn yet) has answered it, and that click's later
// presses get no second sign; but a refusal holds nothing back: a later
// press of that click is decided as any press is, and the control that
// takes it acts when it now accepts it (a card pressed while a miss turns
// back, pressed again as the board reopens).
//
// Departures from the game's earlier rules, kept together here:
//  - A double click is counted as desktops count it, by time and place: the
//    presses of a player who clicks card after card, or the table and then a
//    card, fast, are each a click of their own; a press where the last one
//    was, within the time, is the same click whatever now lies under it.
//  - Cards are inside the double-click rule (a double click on a bubble's
//    sign, or on the OK of an intro, no longer turns the card under it).
//  - A speech bubble takes a press on it from the moment it is shown, not
//    only once its "Click to go on" is up: a click on it closes it rather
//    than being lost, and the next click on a card turns the card. (A press
//    elsewhere in its first half second is still tested by the board.)
//  - A press made while a scene fading in is still more than half black
//    acts on nothing in it (the player could not see what lay under the
//    pointer); a press once half of it shows acts as before.
//  - A press ends at its release or when the window loses the focus (held):
//    whatever the press started (a card's hint) ends with it.
//
// Times are the presses' own (velmora::Input::mousePressTime), so the rules
// hold whatever the length of the game's frames. Process-wide state: a new
// game starts with no click and no control (resetStatics).
#include <cstdint>
#include <functional>
#include <vector>

namespace velmora {
class Actor;
class Object;
}

namespace game {

class PressArbiter {
public:
    // A desktop's double-click time at its longest common setting.
    static constexpr double DOUBLE_CLICK_MS = 500;
    // How far (game pixels, each way) a hand's presses of one click may
    // stray from one another; a press farther away starts a click of its own.
    static constexpr double DOUBLE_CLICK_DISTANCE = 8;
    // How much of the screen a scene change's fade may hide for a control
    // that appeared under it to be seen (the fade's alpha, 0 to 1).
    static constexpr double SEEN_COVER = 0.5;

    // What an enlisted actor is at the moment of a press.
    enum class Role {
        NONE,     // takes no press now (hidden, disabled, acted and leaving)
        CONTROL,  // takes a press on it
        CARD,     // a card: a press on it; free after a card press
        PAGE,     // takes every press (see above)
        SHOW,     // a scene's show over the cards: every press no other control takes
    };
    using RoleOf = std::function<Role()>;

    // The actor takes presses as roleOf says, from now on, while it lives
    // (a recycled actor enlists again when it is used again). A second
    // enlisting of the same actor replaces the first.
    static void enlist(velmora::Actor* actor, RoleOf roleOf);
    // A scene's behaviour taking presses without an actor of its own (its
    // role SHOW or NONE), while the behaviour lives.
    static void enlistScene(velmora::Object& behavior, RoleOf roleOf);

    // Whether the press under way (or the latest one, once released) is the
    // actor's (or the scene behaviour's): the same answer every time it is
    // asked about that press.
    static bool mine(velmora::Actor* actor);
    static bool mineScene(const velmora::Object& behavior);
    // The owner acted on its press: the presses of the double-click time
    // after it belong to its click.
    static void acted();
    // The owner answers its press with something it shows while the press
    // is held (a card's hint): an answer that starts no click, so a press
    // right after it is one of its own.
    static void showedWhileHeld();
    // The owner refuses its press. True when the refusal's sign (its sound,
    // its shake) is to be given: false when the press was answered already
    // (refused once, or a press of a click that acted or was refused), as
    // one click gets one sign. The click's later presses are still decided
    // and may act.
    [[nodiscard]] static bool refused();

    // The number of the press under way or the latest one
    // (velmora::Input::mousePresses), and whether that press is still held:
    // not released, and not lifted by a loss of the window's focus.
    static std::uint64_t press();
    static bool held(std::uint64_t press);

    static void resetStatics();

    // Read-only views for tests that walk every control of a scene.
    // The live enlisted actors with their role now (a scene behaviour's
    // entry has no actor), in enlisting order.
    struct Enlisted {
        velmora::Actor* actor;  // null for a scene behaviour
        Role role;
    };
    static std::vector<Enlisted> enlisted();
    // How many times an owner said it acted, and refused with the sign, since
    // the last resetStatics(); the owner the last time one acted (null: a
    // scene behaviour, or nobody).
    static std::uint64_t actCount();
    static std::uint64_t refusalCount();
    static velmora::Actor* lastActor();
    // How a press (by its number) was answered, for the latest presses made
    // in a scene with controls; NONE for an older or unknown press.
    enum class Answer {
        NONE,              // not answered (yet): nothing took it, or what took it did nothing
        ACTED,             // its owner acted
        SHOWN,             // its owner showed something while it was held (a card's hint)
        HELD,              // a page took it and keeps it from what lies under it
        REFUSED,           // its owner refused it, with the sign
        REFUSED_AGAIN,     // a press of a refused click, refused again without a sign
        OF_CLICK,          // a press of the click of a press that acted: it acts as nothing more
        OF_REFUSED_CLICK,  // a press of a refused click that nothing answered (yet)
    };
    static Answer answerTo(std::uint64_t press);
};

}  // namespace game
