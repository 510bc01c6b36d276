#!/usr/bin/env bash
# Sets up, builds and runs every test, with warnings as errors. With
# --sanitize: the same under AddressSanitizer and UndefinedBehaviorSanitizer,
# in build-sanitize/. With --clang: the same built by clang 14, in
# build-clang/.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
flags=()
setup=()
case "${1:-}" in
  "") ;;
  --sanitize)
    build=build-sanitize
    flags+=(-DDSL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    ;;
  --clang)
    build=build-clang
    flags+=(-DCMAKE_CXX_COMPILER=clang++-14)
    setup=(--clang)
    ;;
  *) echo "usage: $0 [--sanitize | --clang]" >&2; exit 2 ;;
esac
tools/setup.sh "${setup[@]}"
source tools/lib/configure.sh
configure_build "$build" "${flags[@]}"
cmake --build "$build" -j"$(nproc)"
cd "$build" && ctest --output-on-failure -j"$(nproc)"
