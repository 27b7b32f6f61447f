/*
 * Spreads the loading of marked assets over frames. load() hooks a listener onto the application's
 * frame notice; the first step() flattens the libraries' tables into one item list with a byte
 * total, and each step then reads on from where the last one stopped. The listener unhooks itself
 * when a step reports completion.
 */
#include "platform/Preloader.h"

#include "platform/Application.h"
#include "platform/Timer.h"
#include "platform/Trace.h"
#include "platform/utils/Assets.h"

namespace platform {

Preloader::Preloader(Application& app) : app_(app) {}

Preloader::~Preloader() {
    // The listener captures this object, so it must not outlive it. Id 0 stands for no listener,
    // since Notification numbers from 1.
    if (frameListener_) app_.onFrame.remove(frameListener_);
}

void Preloader::addLibrary(utils::AssetLibrary* library) {
    if (library) libraries_.push_back(library);
}

void Preloader::addLibraryName(const std::string& name) { names_.push_back(name); }

void Preloader::load() {
    if (started_) {
        trace("preloader load refused: already started");
        return;
    }
    started_ = true;
    frameListener_ = app_.onFrame.add([this] {
        if (step(FRAME_BUDGET_MS) && frameListener_) {
            app_.onFrame.remove(frameListener_);
            frameListener_ = 0;
        }
    });
}

void Preloader::plan() {
    planned_ = true;
    for (const auto& name : names_) utils::Assets::loadLibrary(name);  // throws naming the manifest
    for (utils::AssetLibrary* lib : libraries_) {
        for (const auto& [path, marked] : lib->preload) {
            if (!marked) continue;
            // Path "a.png" stays "a.png" in the default library and becomes "ui:a.png" in one
            // named "ui".
            std::string id = lib->name().empty() || lib->name() == "default" ? path : lib->name() + ":" + path;
            auto size = utils::Assets::fileSize(id);
            if (!size) continue;  // names no asset of the library
            items_.push_back({id, *size});
            total_ += *size;
        }
    }
}

bool Preloader::step(double budgetMs) {
    if (complete_) return true;
    if (!planned_) plan();
    const auto start = Timer::realMillis();
    while (next_ < items_.size()) {
        const Item& item = items_[next_++];
        if (utils::Assets::preload(item.id)) loaded_ += item.size;
        // Tested after an item is read, so even a zero budget moves on by one item.
        if (static_cast<double>(Timer::realMillis() - start) >= budgetMs) break;
    }
    onProgress.dispatch(loaded_, total_);
    if (next_ < items_.size()) return false;
    complete_ = true;
    onComplete.dispatch();
    return true;
}

}  // namespace platform
