/*
 * Shows or hides the cursor by passing the request to the current application's window; without an
 * application or a window it only writes a trace.
 */
#include "platform/ui/Mouse.h"

#include "platform/Application.h"
#include "platform/Trace.h"

namespace platform::ui {

namespace {
void setVisible(bool visible) {
    Application* app = Application::current();
    if (Window* w = app ? app->window() : nullptr)
        w->setCursorVisible(visible);
    else
        trace(std::string("No window whose cursor to ") + (visible ? "show" : "hide"));
}
}  // namespace

void Mouse::show() { setVisible(true); }

void Mouse::hide() { setVisible(false); }

}  // namespace platform::ui
