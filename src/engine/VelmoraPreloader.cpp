/*
 * Forwards loading progress and leaves the display root once both the loading and any ad are over.
 * onLoaded and adFinished each check the other's flag, so whichever comes last calls unload.
 */
#include "engine/VelmoraPreloader.h"

#include "platform/Application.h"
#include "platform/LoaderInfo.h"
#include "platform/display/Stage.h"

namespace velmora {

std::shared_ptr<VelmoraPreloader> VelmoraPreloader::create(platform::Application& app) {
    auto view = std::make_shared<VelmoraPreloader>(app);
    if (auto* root = app.displayRoot()) root->addChild(view);
    return view;
}

VelmoraPreloader::VelmoraPreloader(platform::Application& app) : app_(app) {}

void VelmoraPreloader::onUpdate(std::size_t loaded, std::size_t total) { app_.loaderInfo().setProgress(loaded, total); }

void VelmoraPreloader::onLoaded() {
    app_.loaderInfo().setComplete();
    ready = true;
    if (!adPlaying) unload();
}

void VelmoraPreloader::adFinished() {
    adPlaying = false;
    if (ready) unload();
}

void VelmoraPreloader::unload() {
    // Read before the removal, because a view taken off the display tree no longer has a stage to
    // clear the focus on.
    platform::display::Stage* st = stage();
    auto* root = app_.displayRoot();
    if (root && parent() == root) root->removeChild(this);
    if (st) st->setFocus(nullptr);
    onComplete.dispatch();
}

}  // namespace velmora
