// Starts the game executable in the build tree (where the content builder
// put the game's data, images and manifest), finds its window on the X
// server, checks its title and size and that the window itself shows the
// first scene the right way up, closes it as a window manager would,
// and checks the exit code the platform gives for a closed window. Other
// runs save the renderer's read-back of a chosen frame: the first, shown
// while the preloader's view is up, one once loading has ended, with the
// root view's first scene, and a later one whose pixels our art must put there.
// GoogleTest first: X11 defines macros (None, Bool) that clash with it.
#include <gtest/gtest.h>

#include "platform/display/BitmapData.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "support/TempDir.h"
#include "support/XWindowSearch.h"

namespace {

using Clock = std::chrono::steady_clock;

// Waits for the child; nullopt when it is still running after `seconds`.
std::optional<int> waitExit(pid_t pid, double seconds) {
    auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::nullopt;
}

// The game these tests start keeps its save store in a folder of the tests'
// own ($XDG_DATA_HOME), never in the data folder of whoever runs the tests.
const std::string& storeHome() {
    static testing_support::TempDir dir;
    static const std::string path = dir.path().string();
    return path;
}

// Starts the game from `runDir` (the build tree unless told otherwise);
// `screenshot` (when not empty) asks for the read-back of frame `frame` saved there.
pid_t startGame(const std::string& screenshot = {}, int frame = 0, const std::string& runDir = TOVAKI_RUN_DIR) {
    const std::string home = storeHome();  // made before the fork: the test process removes it
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(runDir.c_str()) != 0) _exit(90);
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        if (!screenshot.empty()) {
            setenv("VELMORA_SCREENSHOT", screenshot.c_str(), 1);
            setenv("VELMORA_SCREENSHOT_FRAME", std::to_string(frame).c_str(), 1);
        }
        execl(TOVAKI_EXE, TOVAKI_EXE, static_cast<char*>(nullptr));
        _exit(91);
    }
    return pid;
}

TEST(GameWindow, OpensTheTitledGameWindowAndClosesWithThePlatformsCode) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    // The data folder of whoever runs the tests: the game started here leaves it alone.
    testing_support::TempDir player;
    const char* before = std::getenv("XDG_DATA_HOME");
    const std::optional<std::string> previous = before ? std::optional<std::string>(before) : std::nullopt;
    setenv("XDG_DATA_HOME", player.path().c_str(), 1);
    pid_t pid = startGame();
    if (previous)
        setenv("XDG_DATA_HOME", previous->c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    ASSERT_GE(pid, 0);

    Display* dpy = XOpenDisplay(nullptr);
    ASSERT_NE(dpy, nullptr);
    std::optional<Window> window;
    auto deadline = Clock::now() + std::chrono::seconds(60);
    std::optional<int> early;
    while (!window && Clock::now() < deadline) {
        window = velmora::testing::findWindow(dpy, "TovakiPlenthorn", true);
        if (!window) {
            early = waitExit(pid, 0.1);
            if (early) break;
        }
    }
    if (!window) {
        if (!early) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        XCloseDisplay(dpy);
        FAIL() << "no window titled TovakiPlenthorn" << (early ? ", the game ended with " + std::to_string(*early) : "");
    }

    XWindowAttributes attrs;
    ASSERT_TRUE(XGetWindowAttributes(dpy, *window, &attrs));
    EXPECT_EQ(attrs.width, 640);
    EXPECT_EQ(attrs.height, 480);
    XSizeHints hints;
    long supplied = 0;
    if (XGetWMNormalHints(dpy, *window, &hints, &supplied) && (hints.flags & PMaxSize)) {
        EXPECT_GT(hints.max_width, 640) << "the window is resizable";
    }

    // What the window itself shows (the X server's copy, not the renderer's
    // read-back): once the first scene is up, its logo's yellow second word
    // lies below the light first word, so the picture stands the right way up.
    // A window that goes away meanwhile makes XGetImage fail (null), not end this test.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    int yellowBelow = 0, yellowAbove = 0;
    int status = 0;
    bool ended = false;
    auto sceneDeadline = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < sceneDeadline && yellowBelow < 100) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            break;
        }
        XImage* shot = XGetImage(dpy, *window, 0, 0, 640, 480, AllPlanes, ZPixmap);
        if (!shot) continue;
        yellowBelow = yellowAbove = 0;
        for (int y = 200; y < 290; ++y)
            for (int x = 255; x < 440; ++x) {
                unsigned long p = XGetPixel(shot, x, y);
                auto channel = [p](unsigned long mask) {
                    int shift = 0;
                    while (mask && !(mask & 1)) mask >>= 1, ++shift;
                    return mask ? static_cast<int>(((p >> shift) & mask) * 255 / mask) : 0;
                };
                int r = channel(shot->red_mask), g = channel(shot->green_mask), b = channel(shot->blue_mask);
                if (r > 0xd0 && g > 0xb0 && b < 0x90) ++(y >= 245 ? yellowBelow : yellowAbove);
            }
        XDestroyImage(shot);
    }
    if (ended) {
        XCloseDisplay(dpy);
        FAIL() << "the game ended (status " << status << ") before its window showed the first scene";
    }
    EXPECT_GE(yellowBelow, 100) << "the window does not show the logo's yellow word where the scene puts it";
    EXPECT_LT(yellowAbove, yellowBelow / 10) << "the window shows the logo's yellow word above its light one";

    // Then close it the way a window manager does.
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = *window;
    ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, *window, False, NoEventMask, &ev);
    XFlush(dpy);

    auto code = waitExit(pid, 30);
    if (!code) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    XCloseDisplay(dpy);
    ASSERT_TRUE(code) << "the game did not end when its window was closed";
    EXPECT_EQ(*code, 0);
    EXPECT_FALSE(std::filesystem::exists(player.path() / "tovakiplenthorn"))
        << "the game wrote into the data folder of whoever runs the tests";
}

// Channel distance between two 0xRRGGBB colours.
int distance(std::uint32_t a, std::uint32_t b) {
    int d = 0;
    for (int shift : {16, 8, 0})
        d = std::max(d, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return d;
}

std::string hex(std::uint32_t rgb) {
    char text[16];
    std::snprintf(text, sizeof text, "#%06x", rgb);
    return text;
}

// Runs the game until it has saved frame `frame` at `shot` and ended; `image`
// is left empty when that fails.
void screenshot(const std::string& shot, int frame, std::shared_ptr<platform::display::BitmapData>& image,
                const std::string& runDir = TOVAKI_RUN_DIR) {
    pid_t pid = startGame(shot, frame, runDir);
    ASSERT_GE(pid, 0);
    auto code = waitExit(pid, 120);
    if (!code) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    ASSERT_TRUE(code) << "the game did not end after its screenshot of frame " << frame;
    ASSERT_EQ(*code, 0) << "the screenshot of frame " << frame << " was not saved";
    auto loaded = platform::display::BitmapData::loadPNG(shot);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->width(), 640);
    ASSERT_EQ(loaded->height(), 480);
    image = loaded;
}

void keepForFailure(const std::string& shot, const std::string& name) {
    std::filesystem::copy_file(shot, name + ".actual.png", std::filesystem::copy_options::overwrite_existing);
}

TEST(GameWindow, ShowsItsPreloaderThenItsRootView) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    testing_support::TempDir dir;
    // Frame 1 is shown as the loop begins, before anything has loaded: the
    // preloader's view (which draws nothing of its own) over the empty root
    // view, so the whole window is the stage's colour, black.
    const std::string first = (dir.path() / "frame-1.png").string();
    std::shared_ptr<platform::display::BitmapData> image;
    screenshot(first, 1, image);
    if (!image) return;
    int other = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (image->getPixel(x, y) != 0x000000) ++other;
    EXPECT_EQ(other, 0) << "pixels that are not the stage's colour while the preloader shows";
    if (other) keepForFailure(first, "GameWindow.ShowsItsPreloaderThenItsRootView.frame1");

    // Each frame loads at least one file of the preload list, which has two:
    // by frame 3 the preloader has gone and the root view shows the first
    // scene's back layer (its logo is only beginning to fade in).
    const std::string second = (dir.path() / "frame-3.png").string();
    image.reset();
    screenshot(second, 3, image);
    if (!image) return;
    const std::uint32_t centre = image->getPixel(320, 216), corner = image->getPixel(2, 2);
    EXPECT_LE(distance(centre, 0x1b2a41), 8) << "the back layer's centre is " << hex(centre);
    EXPECT_LE(distance(corner, 0x05080f), 6) << "the back layer's corner is " << hex(corner);
    if (distance(centre, 0x1b2a41) > 8 || distance(corner, 0x05080f) > 6)
        keepForFailure(second, "GameWindow.ShowsItsPreloaderThenItsRootView.frame3");
}

// A player may start the executable from any folder: the assets built beside
// it are found all the same, and the first scene shows.
TEST(GameWindow, StartsFromAnotherFolder) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    testing_support::TempDir dir;
    const std::string shot = (dir.path() / "elsewhere.png").string();
    std::shared_ptr<platform::display::BitmapData> image;
    screenshot(shot, 3, image, dir.path().string());
    if (!image) return;
    // The first scene's back layer: its light centre and dark corner.
    const std::uint32_t centre = image->getPixel(320, 216), corner = image->getPixel(2, 2);
    EXPECT_LE(distance(centre, 0x1b2a41), 8) << "the back layer's centre is " << hex(centre);
    EXPECT_LE(distance(corner, 0x05080f), 6) << "the back layer's corner is " << hex(corner);
}

// Without a desktop the game says so on one line and ends at once, instead of
// running unseen on an invisible video driver; that line comes first, with no
// error of a display library the environment never named before it.
TEST(GameWindow, WithoutADisplayEndsAtOnceWithAClearMessage) {
    struct Case {
        const char* what;
        const char* display;
        const char* wayland;
        bool runtimeDir;
    };
    const Case cases[] = {
        {"nothing set", nullptr, nullptr, false},
        {"an X display nobody serves", ":77", nullptr, false},
        {"a Wayland name without a runtime folder", nullptr, "wayland-77", false},
        {"both, without a runtime folder", ":77", "wayland-77", false},
        {"a Wayland name nobody serves", nullptr, "wayland-77", true},
    };
    const std::string home = storeHome();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempDir dir;
        const std::string err = (dir.path() / "stderr.txt").string();
        const std::string runtime = dir.path().string();
        pid_t pid = fork();
        if (pid == 0) {
            if (chdir(TOVAKI_RUN_DIR) != 0) _exit(90);
            setenv("XDG_DATA_HOME", home.c_str(), 1);
            unsetenv("SDL_VIDEODRIVER");
            if (c.display) setenv("DISPLAY", c.display, 1); else unsetenv("DISPLAY");
            if (c.wayland) setenv("WAYLAND_DISPLAY", c.wayland, 1); else unsetenv("WAYLAND_DISPLAY");
            if (c.runtimeDir) setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1); else unsetenv("XDG_RUNTIME_DIR");
            if (!freopen(err.c_str(), "w", stderr)) _exit(92);
            execl(TOVAKI_EXE, TOVAKI_EXE, static_cast<char*>(nullptr));
            _exit(91);
        }
        ASSERT_GE(pid, 0);
        auto code = waitExit(pid, 20);
        if (!code) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        ASSERT_TRUE(code) << "the game kept running without a display";
        EXPECT_NE(*code, 0);
        std::FILE* f = std::fopen(err.c_str(), "r");
        ASSERT_NE(f, nullptr);
        std::string text;
        char buf[512];
        while (std::fgets(buf, sizeof buf, f)) text += buf;
        std::fclose(f);
        const std::string firstLine = text.substr(0, text.find('\n'));
        EXPECT_NE(firstLine.find("no display: "), std::string::npos) << text;
        EXPECT_EQ(text.find("XDG_RUNTIME_DIR is invalid"), std::string::npos) << text;
    }
}

TEST(GameWindow, TheFirstSceneDrawsItsBackgroundAndItsActorsArt) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    testing_support::TempDir dir;
    const std::string shot = (dir.path() / "scene-4.png").string();
    std::shared_ptr<platform::display::BitmapData> image;
    // The logo fades in over its first two seconds and out after four. The
    // scene's clock is the wall clock, and the loop never runs faster than 60
    // frames a second, so frame 135 comes at least 2.2 s into the scene; it
    // stays before the fade-out as long as frames average under 29 ms, which
    // leaves room for a loaded machine under the sanitizers (frame 180 needed
    // under 22 ms, and a busy run missed it).
    screenshot(shot, 135, image);
    if (!image) return;

    // Scene 4 ("Loader"): the back layer's image is a radial gradient from
    // #1b2a41 (centre) to #05080f (corners); the logo actor on the main layer
    // has its top-left corner at (140, 180) and shows a #f25f5c disc of
    // radius 31 (its virus, with white eyes) centred 60 pixels right of and
    // below that corner, and its name in light text (#f4f1de and #f9dc5c)
    // to the right of it.
    struct Probe {
        int x, y;
        std::uint32_t rgb;
        int tolerance;
        const char* what;
    } probes[] = {
        {2, 2, 0x05080f, 6, "the back layer's dark corner"},
        {637, 477, 0x05080f, 6, "the opposite corner"},
        {320, 216, 0x1b2a41, 8, "the back layer's light centre"},
        {200, 232, 0xf25f5c, 12, "the logo's disc above its eyes"},
        {180, 240, 0xf25f5c, 12, "the logo's disc left of its centre"},
        {200, 250, 0xf25f5c, 12, "the logo's disc between its eyes"},
        {191, 250, 0xffffff, 12, "the logo's left eye"},
    };
    bool failed = false;
    for (const Probe& p : probes) {
        std::uint32_t got = image->getPixel(p.x, p.y);
        EXPECT_LE(distance(got, p.rgb), p.tolerance)
            << p.what << " at (" << p.x << ", " << p.y << "): " << hex(got) << ", expected " << hex(p.rgb);
        failed = failed || distance(got, p.rgb) > p.tolerance;
    }
    // The disc: its pixels, their bounds and the light text right of it.
    int disc = 0, minX = 640, maxX = -1, minY = 480, maxY = -1;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (distance(image->getPixel(x, y), 0xf25f5c) <= 12) {
                ++disc;
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
    EXPECT_GT(disc, 1500) << "the logo's disc is not drawn";
    EXPECT_LT(disc, 4500) << "more of the disc's colour than one logo has";
    // The disc with its spikes' round ends spans about 104 pixels each way (less at the window's edge).
    EXPECT_LE(maxY - minY, 110) << "disc rows " << minY << " .. " << maxY;
    int light = 0;
    for (int y = std::max(0, minY); y <= std::min(479, maxY); ++y)
        for (int x = std::max(0, maxX); x < std::min(640, maxX + 220); ++x) {
            std::uint32_t c = image->getPixel(x, y);
            if (((c >> 16) & 0xFF) > 0xc0 && ((c >> 8) & 0xFF) > 0xc0) ++light;
        }
    EXPECT_GT(light, 300) << "no light text where the logo's name belongs";
    failed = failed || disc <= 1500 || disc >= 4500 || light <= 300;
    // Keep the picture for whoever looks into the failure.
    if (failed) keepForFailure(shot, "GameWindow.TheFirstSceneDrawsItsBackgroundAndItsActorsArt");
}

}  // namespace
