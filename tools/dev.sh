#!/usr/bin/env bash
# Set-up, build and run on a fresh Debian machine, as the user who plays: the
# missing packages are installed through sudo (directly when run as root).
#   bash tools/dev.sh play   install what is missing, build, start the game
#   bash tools/dev.sh test   install what is missing, build with ASan+UBSan, run every test
#   bash tools/dev.sh build-tests  the same build, without running the tests
#   bash tools/dev.sh bench  install what is missing, build optimised, run every benchmark briefly
#   bash tools/dev.sh fuzz [SECONDS]  build the file readers' fuzz targets with clang, run all five
#   bash tools/dev.sh install [peers]  only install what is missing (peers: with the frameworks
#                            that bench/peers/run.sh compares the engine with)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"

packages=(
  cmake ninja-build g++ pkg-config googletest libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libbox2d-dev libopenal-dev libvorbis-dev libpng-dev nlohmann-json3-dev libpugixml-dev
  libgl1-mesa-dri libegl-mesa0 libgles-dev libegl-dev xvfb xauth libx11-dev
  libfreetype-dev fonts-dejavu-core librsvg2-bin python3 python3-clang-14 libcurl4-openssl-dev lld
  xdotool procps imagemagick xdg-utils git
)
# The peer frameworks of the sprite benchmark (bench/peers/), installed by its driver only:
# neither the game, the tests nor the other benchmarks need them.
peer_packages=(libsfml-dev love)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}

jobs=$(nproc)

case "${1:-}" in
  play)
    install_missing
    # A build a player runs: optimised, with line tables (-g1: file:line in a
    # crash's trace); its libraries in unity batches as the test build's are
    # (docs/build.md).
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_TESTS=OFF \
      -DVELMORA_UNITY_LIBRARIES=ON -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
    cmake --build build -j "$jobs" --target tovakiplenthorn
    cd build && exec ./tovakiplenthorn
    ;;
  test|build-tests)
    install_missing
    # Benchmarks are measured optimised (the bench command), never under the sanitizers.
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_BENCH=OFF
    cmake --build build-asan -j "$jobs"
    [ "$1" = test ] || exit 0
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    # Every test has a time bound of its own (TIMEOUT in the tests' CMakeLists.txt).
    cd build-asan && ctest -j "$jobs" --output-on-failure
    ;;
  bench)
    install_missing
    cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_BENCH=ON
    # The benchmark programs only, as bench/CMakeLists.txt defines them
    # (bunnymark runs beside the peers, see docs/benchmarks.md), not the tests.
    cmake --build build-release -j "$jobs" --target bench_all
    mkdir -p build-release/bench-results
    cd build-release
    # Each program briefly (a tenth of a second per case); the JSON beside
    # the summary keeps every figure.
    for b in bench/bench_*; do
      [ -x "$b" ] || continue
      name=$(basename "$b")
      echo "== $name"
      "$b" --benchmark_min_time=0.1 --benchmark_out="bench-results/$name.json" --benchmark_out_format=json \
        2>/dev/null | grep -E '^[A-Za-z_].*(ns|us|ms|s) ' || echo "   (failed: run build-release/bench/$name)"
    done
    echo "Figures: build-release/bench-results/*.json"
    ;;
  fuzz)
    # clang 16: Debian's clang 14 cannot compile std::source_location with GCC 12's library.
    packages+=(clang-16 libclang-rt-16-dev)
    install_missing
    seconds=${2:-600}
    # Seeds: the built files, written by the replay test of the ordinary test
    # tree (the content builder is built with GCC); findings go to tests/fuzz/corpus/<target>.
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_BENCH=OFF
    cmake --build build-asan -j "$jobs" --target test_content_fuzz_seeds content_assets
    rm -rf build-fuzz/seeds
    (cd build-asan/tests/content && FUZZ_SEED_DIR="$here/build-fuzz/seeds" ./test_content_fuzz_seeds >/dev/null)
    # Every target with the clang just installed, the single-command ones too
    # (an older clang++ on the PATH cannot build them).
    CC=clang-16 CXX=clang++-16 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_FUZZ=ON \
      -DVELMORA_BENCH=OFF -DVELMORA_CLANGXX="$(command -v clang++-16)"
    cmake --build build-fuzz -j "$jobs" --target scn_fuzzer fnt_fuzzer config_fuzzer mbs_reader_fuzz store_reader_fuzz
    mkdir -p build-fuzz/seeds/mbs && cp build-asan/assets/data/*.mbs tests/fuzz/corpus/mbs/* build-fuzz/seeds/mbs/
    for t in scn fnt config store; do
      mkdir -p "tests/fuzz/corpus/$t" "build-fuzz/seeds/$t" && cp tests/fuzz/corpus/$t/* "build-fuzz/seeds/$t/" 2>/dev/null || true
    done
    # Leaks are checked as everywhere else, the system libraries' own suppressed.
    export LSAN_OPTIONS="suppressions=$here/tests/lsan-suppressions.txt:print_suppressions=0"
    # Undefined behaviour is a finding (the targets are also built not to recover from it).
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    targets=(scn fnt config mbs store)
    pids=()
    for t in "${targets[@]}"; do
      binary=build-fuzz/tests/fuzz/${t}_fuzzer
      [ "$t" = mbs ] && binary=build-fuzz/tests/fuzz/mbs_reader_fuzzer
      [ "$t" = store ] && binary=build-fuzz/tests/fuzz/store_reader_fuzzer
      # Inputs up to twice the largest real file (at least 64 KB), so that
      # every seed is read whole and can still grow.
      largest=$(find "build-fuzz/seeds/$t" -type f -printf '%s\n' | sort -n | tail -1)
      max_len=$(( 2 * largest > 65536 ? 2 * largest : 65536 ))
      echo "$t: $(ls "build-fuzz/seeds/$t" | wc -l) seeds, largest $largest bytes, inputs up to $max_len bytes"
      "$binary" -max_total_time="$seconds" -max_len="$max_len" -print_final_stats=1 \
        -artifact_prefix="tests/fuzz/corpus/$t/" "build-fuzz/seeds/$t" >"build-fuzz/$t.log" 2>&1 &
      pids+=($!)
    done
    status=0
    for p in "${pids[@]}"; do wait "$p" || status=1; done
    for t in "${targets[@]}"; do
      echo "$t: $(grep -E '^(Done|==.*ERROR|SUMMARY)' "build-fuzz/$t.log" | tail -1) (log: build-fuzz/$t.log)"
    done
    exit $status
    ;;
  install)
    [ "${2:-}" = peers ] && packages+=("${peer_packages[@]}")
    install_missing
    ;;
  *)
    echo "usage: bash tools/dev.sh play|test|build-tests|bench|fuzz|install" >&2
    exit 2
    ;;
esac
