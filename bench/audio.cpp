// Cost of the sound work the frame loop does on the main thread.
#include "platform/media/AudioSystem.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundChannel.h"
#include "platform/media/VorbisDecoder.h"
#include "support/OggWriter.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace platform::media;

namespace {

constexpr int RATE = AudioSystem::LOOPBACK_RATE;

std::shared_ptr<const std::vector<std::uint8_t>> music(int seconds) {
    static auto bytes = std::make_shared<const std::vector<std::uint8_t>>(
        testsupport::encodeOgg(testsupport::sineWave(static_cast<std::int64_t>(RATE) * seconds, 2, RATE), 2, RATE));
    return bytes;
}

// Decoding one streaming piece (176000 bytes, ~1 s of 44.1 kHz stereo): the
// work one music refill adds to a frame.
void BM_DecodeStreamingPiece(benchmark::State& state) {
    VorbisDecoder dec("music.ogg", music(20));
    std::vector<char> buf(176000);
    for (auto _ : state) {
        long total = 0;
        while (total < 176000) {
            long n = dec.read(buf.data() + total, std::min<long>(4096, 176000 - total));
            if (n <= 0) {
                dec.seekFrame(0);
                continue;
            }
            total += n;
        }
        benchmark::DoNotOptimize(buf.data());
    }
    state.SetBytesProcessed(state.iterations() * 176000);
}
BENCHMARK(BM_DecodeStreamingPiece)->Unit(benchmark::kMillisecond);

// One 10 ms step of the loopback output with `n` effects and one music
// playing: mixing plus the update (refills included, amortised).
void BM_LoopbackStep(benchmark::State& state) {
    AudioSystem::start(AudioBackend::Loopback);
    auto effect = Sound::fromPCM("fx", std::vector<std::int16_t>(RATE * 2, 1000), 2, RATE);
    auto song = Sound::fromStreamBytes("music.ogg", music(20));
    auto m = song->play(0, 1000);
    std::vector<std::shared_ptr<SoundChannel>> fx;
    for (int i = 0; i < state.range(0); ++i) fx.push_back(effect->play(0, 1000));
    std::vector<std::int16_t> out(441 * 2);
    for (auto _ : state) {
        AudioSystem::render(out.data(), 441);
        AudioSystem::update();
    }
    AudioSystem::shutdown();
}
BENCHMARK(BM_LoopbackStep)->Arg(0)->Arg(8)->Arg(31)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
