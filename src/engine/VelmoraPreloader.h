#pragma once
// The view shown while assets load, on top of the root view. It draws
// nothing of its own; it reports progress to the display root's loader
// information and announces when it has finished.
#include <cstddef>
#include <memory>

#include "platform/Notification.h"
#include "platform/display/Sprite.h"

namespace platform {
class Application;
}

namespace velmora {

class VelmoraPreloader : public platform::display::Sprite {
public:
    // Makes the view and adds it to the application's display root.
    static std::shared_ptr<VelmoraPreloader> create(platform::Application& app);

    explicit VelmoraPreloader(platform::Application& app);

    platform::Notification<> onComplete;
    bool adPlaying = false;
    bool ready = false;

    void onUpdate(std::size_t loaded, std::size_t total);
    void onLoaded();
    void adFinished();
    void unload();

private:
    platform::Application& app_;
};

}  // namespace velmora
