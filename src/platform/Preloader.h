#pragma once
// The platform preloader: loads the asset libraries of the application over
// the first frames, reporting progress in bytes, then completes once.
// Libraries given by name are loaded from their manifest first; one that
// cannot be loaded is an error naming its manifest file (the game cannot run
// without it). Of an available library, the paths marked in its preload
// table are read into memory; marked paths that name no asset are skipped.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/Notification.h"

namespace platform {

class Application;
namespace utils {
class AssetLibrary;
}

class Preloader {
public:
    explicit Preloader(Application& app);
    ~Preloader();
    Preloader(const Preloader&) = delete;
    Preloader& operator=(const Preloader&) = delete;

    void addLibrary(utils::AssetLibrary* library);
    void addLibraryName(const std::string& name);
    // Starts loading at the next frames of the application.
    void load();
    // Loads for at most `budgetMs` of real time; true once complete.
    bool step(double budgetMs);
    bool complete() const { return complete_; }

    Notification<std::size_t, std::size_t> onProgress;  // bytes loaded, bytes in total
    Notification<> onComplete;

    // Real time one frame may spend loading.
    static constexpr double FRAME_BUDGET_MS = 8.0;

private:
    struct Item {
        std::string id;
        std::size_t size;
    };
    void plan();

    Application& app_;
    std::vector<utils::AssetLibrary*> libraries_;
    std::vector<std::string> names_;
    std::vector<Item> items_;
    std::size_t next_ = 0;
    std::size_t loaded_ = 0;
    std::size_t total_ = 0;
    bool planned_ = false;
    bool started_ = false;
    bool complete_ = false;
    Notification<>::Id frameListener_ = 0;
};

}  // namespace platform
