#pragma once
// The root view of the game, directly under the display root. On reaching the
// stage it sizes the window (or enters full screen), picks the asset scale
// among the enabled ones and fits itself to the window by the configured
// scale mode; everything the engine shows lies under it. It also owns the
// switch of the trace output and the entry of the full game reload.
#include <functional>
#include <memory>
#include <vector>

#include "platform/Trace.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"

namespace platform {
class Window;
}

namespace velmora {

class Universal : public platform::display::Sprite {
public:
    // What the root view reaches of the entry class: its reload and its list
    // of reload listeners.
    struct EntryClass {
        std::function<void()> reloadGame;
        std::vector<std::function<void()>>* reloadListeners = nullptr;
    };

    Universal();

    // Letterbox bands are drawn here; the engine adds it as the view's last child.
    std::shared_ptr<platform::display::Shape> maskLayer;

    // Sets up the window, the asset scale and the scaling.
    void initScreen(bool fullScreen);
    // Builds the engine (through Engine::factory) once assets are loaded.
    void preloaderComplete();

    static EntryClass* am;
    static platform::Window* window;
    // The trace output as it was before setupTracing first ran.
    static platform::TraceOutput oldTrace;
    static bool oldTraceTaken;
    // The size the game occupies (stage pixels) and its logical size (game pixels).
    static double windowWidth;
    static double windowHeight;
    static double logicalWidth;
    static double logicalHeight;

    // The largest asset scale whose image set fits w x h for a stage of sw x sh.
    static double getDesiredScale(double w, double h, int sw, int sh);
    static void initWindow(platform::Window* window);
    // Tracing on when forced or outside release mode; silenced otherwise.
    static void setupTracing(bool forceOn = false);
    // The full game reload of the entry class.
    static void reloadGame();
    static void addReloadListener(std::function<void()> listener);

    static void resetStatics();

private:
    void onAdded();
    platform::display::ListenerId addedListener_ = 0;
};

}  // namespace velmora
