// The script API's keyboard and mouse queries and the cursor: thin reads of
// the input state, coordinates brought to game pixels.
#include "behavior/Script.h"
#include "engine/Engine.h"
#include "input/Input.h"
#include "platform/ui/Mouse.h"

namespace velmora {

namespace {
// A control name that is not a string is turned into its text form, not refused, so the key
// functions below accept any Value.
std::string nameOf(const Value& v) { return v.isString() ? v.asString() : v.toString(); }
}  // namespace

// Either control is enough; INTERNAL_COMMAND is checked only when INTERNAL_CTRL is not down.
bool Script::isCtrlDown() { return Input::check(Engine::INTERNAL_CTRL) || Input::check(Engine::INTERNAL_COMMAND); }

bool Script::isShiftDown() { return Input::check(Engine::INTERNAL_SHIFT); }

void Script::simulateKeyPress(const Value& controlName) { Input::simulateKeyPress(nameOf(controlName)); }

void Script::simulateKeyRelease(const Value& controlName) { Input::simulateKeyRelease(nameOf(controlName)); }

bool Script::isKeyDown(const Value& controlName) { return Input::check(nameOf(controlName)); }

bool Script::isKeyPressed(const Value& controlName) { return Input::pressed(nameOf(controlName)); }

bool Script::isKeyReleased(const Value& controlName) { return Input::released(nameOf(controlName)); }

bool Script::isMouseDown() { return Input::mouseDown; }

bool Script::isMousePressed() { return Input::mousePressed; }

bool Script::isMouseReleased() { return Input::mouseReleased; }

// Screen position without the camera: at a scale of 2, a mouseX of 300 gives 150.
double Script::getMouseX() { return Input::mouseX / Engine::SCALE; }

double Script::getMouseY() { return Input::mouseY / Engine::SCALE; }

// The camera offset is in the same scaled pixels as the mouse, so it is added before the division:
// at a scale of 2, mouse 300 and camera 100 give 200, while adding it afterwards would give 250.
double Script::getMouseWorldX() { return (Input::mouseX + Engine::cameraX) / Engine::SCALE; }

double Script::getMouseWorldY() { return (Input::mouseY + Engine::cameraY) / Engine::SCALE; }

void Script::showCursor() { platform::ui::Mouse::show(); }

void Script::hideCursor() { platform::ui::Mouse::hide(); }

}  // namespace velmora
