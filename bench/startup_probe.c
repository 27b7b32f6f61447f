/* Start-up probe: an LD_PRELOAD library that stops a program at its first
 * buffer swap that shows a picture, and prints how long that took since the
 * program was started.
 *
 * STARTUP_T0      the wall-clock time taken just before exec, in seconds
 *                 with a fraction (bash's $EPOCHREALTIME, as bench/startup.sh
 *                 sets it); without it the time is counted from the
 *                 process's start in /proc/self/stat, to the clock tick only.
 * STARTUP_SWAP    stop at this swap (1 = the first) instead of at the first
 *                 swap whose frame is not a single colour.
 * STARTUP_OUT     append the result line there instead of standard error.
 *
 * The result line is "startup MS SWAP MAIN_CPU_MS CPU_MS": the time since
 * exec, the swap's number, and the CPU time used so far by the main thread
 * and by the whole process (less sensitive than the time to other work on the
 * machine). The process ends at once with 0 (no teardown: only the time to
 * the first picture is measured).
 */
#define _GNU_SOURCE
#include <GLES2/gl2.h>
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

typedef void (*SwapFn)(void*);
typedef void (*GetSizeFn)(void*, int*, int*);

static long swaps = 0;

static double millisSinceStart(void) {
    const char* t0 = getenv("STARTUP_T0");
    if (t0 && *t0) {
        struct timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        /* Seconds and fraction read apart: a double keeps only microseconds of
         * the time since 1970, and the fraction's separator follows the locale. */
        char* rest = NULL;
        long long sec = strtoll(t0, &rest, 10);
        double frac = 0, scale = 0.1;
        if (rest && *rest)
            for (++rest; *rest >= '0' && *rest <= '9'; ++rest, scale /= 10) frac += (*rest - '0') * scale;
        return ((double)(now.tv_sec - sec) + (double)now.tv_nsec / 1e9 - frac) * 1e3;
    }
    /* Field 22 of /proc/self/stat: start time in clock ticks since boot. */
    FILE* f = fopen("/proc/self/stat", "r");
    if (!f) return -1;
    char buf[1024];
    size_t n = fread(buf, 1, sizeof buf - 1, f);
    fclose(f);
    buf[n] = 0;
    char* p = strrchr(buf, ')');
    if (!p) return -1;
    int field = 2;
    unsigned long long startTicks = 0;
    for (char* tok = strtok(p + 1, " "); tok; tok = strtok(NULL, " "))
        if (++field == 22) {
            startTicks = strtoull(tok, NULL, 10);
            break;
        }
    struct timespec boot;
    clock_gettime(CLOCK_BOOTTIME, &boot);
    double bootMs = (double)boot.tv_sec * 1e3 + (double)boot.tv_nsec / 1e6;
    return bootMs - (double)startTicks * 1000.0 / (double)sysconf(_SC_CLK_TCK);
}

/* True when the back buffer holds more than one colour. */
static int frameHasPicture(void* window) {
    int w = 0, h = 0;
    GetSizeFn size = (GetSizeFn)dlsym(RTLD_DEFAULT, "SDL_GL_GetDrawableSize");
    if (size) size(window, &w, &h);
    if (w <= 0 || h <= 0) return 1;
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    uint32_t* pixels = malloc((size_t)w * (size_t)h * 4);
    int picture = 0;
    if (pixels) {
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        for (size_t i = 1; i < (size_t)w * (size_t)h && !picture; ++i) picture = pixels[i] != pixels[0];
        free(pixels);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, (GLuint)bound);
    return picture;
}

void SDL_GL_SwapWindow(void* window) {
    static SwapFn real = NULL;
    if (!real) real = (SwapFn)dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    ++swaps;
    const char* at = getenv("STARTUP_SWAP");
    int stop = at && *at ? swaps >= atol(at) : frameHasPicture(window);
    if (!stop) {
        real(window);
        return;
    }
    real(window);
    glFinish();
    double ms = millisSinceStart();
    struct timespec mainCpu, cpu;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &mainCpu);
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    const char* out = getenv("STARTUP_OUT");
    FILE* f = out && *out ? fopen(out, "a") : NULL;
    fprintf(f ? f : stderr, "startup %.1f %ld %.1f %.1f\n", ms, swaps,
            (double)mainCpu.tv_sec * 1e3 + (double)mainCpu.tv_nsec / 1e6, (double)cpu.tv_sec * 1e3 + (double)cpu.tv_nsec / 1e6);
    if (f) fclose(f);
    fflush(stderr);
    _exit(0);
}
