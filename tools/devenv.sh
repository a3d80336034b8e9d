#!/usr/bin/env bash
# Installs what the program needs on Debian, builds it, and either starts it
# ("run": the program, the stand-in box and the guides only) or builds
# everything and runs every test ("test"): the layout check of the C++ files
# (tools/check-format.sh), the suite, the suite again built with
# AddressSanitizer and UndefinedBehaviorSanitizer (leak detection on; any
# report fails), and each fuzz target of fuzz/ for a short time
# (QVX_FUZZ_SECONDS, default 8). The test command's three builds treat
# compiler warnings as errors (QVX_WERROR); the run command's does not.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QVX_BUILD_DIR:-$here/build}"
jobs="${QVX_JOBS:-$(nproc)}"
packages=(build-essential cmake ninja-build pkg-config qt6-base-dev qt6-serialport-dev libgl-dev libsodium-dev
          python3 desktop-file-utils clang libclang-rt-14-dev clang-format xdg-utils)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_packages() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if [ "${#missing[@]}" -gt 0 ]; then
        as_root apt-get update
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
    fi
}

# Warnings as errors: ON for the test command.
werror=OFF

# Arguments go to the build (the run command names its target).
build_all() {
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQVX_WERROR="$werror"
    cmake --build "$build" -j "$jobs" "$@"
}

# ? > Help hands the guide to xdg-open; a desktop without any program for
# PDF documents gets a small viewer.
install_pdf_viewer() {
    if [ -z "$(xdg-mime query default application/pdf 2>/dev/null)" ]; then
        dpkg-query -W -f='${Status}' mupdf 2>/dev/null | grep -q "install ok installed" ||
            as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y mupdf
    fi
}

asan="${QVX_ASAN_BUILD_DIR:-$build-asan}"

# The suite built with the sanitizers in a folder of its own.
sanitizer_build() {
    cmake -S "$here" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQVX_SANITIZE=ON -DQVX_WERROR="$werror"
    cmake --build "$asan" -j "$jobs"
}

# Runs the sanitizer build's suite. Every report of any process (tests, the
# stand-ins and the program they start) is written to a file; one file is
# enough to fail.
sanitizer_tests() {
    local reports="$asan/sanitizer-reports"
    rm -rf "$reports"
    mkdir -p "$reports"
    local status=0
    ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:log_path=$reports/asan" \
    LSAN_OPTIONS="suppressions=$here/tools/sanitizers/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$reports/ubsan" \
    QT_QPA_PLATFORM=offscreen ctest --test-dir "$asan" --output-on-failure -j "$jobs" || status=1
    if [ -n "$(ls -A "$reports")" ]; then
        echo "Sanitizer reports (in $reports):"
        cat "$reports"/*
        status=1
    fi
    return "$status"
}

case "${1:-}" in
run)
    install_packages
    install_pdf_viewer
    build_all --target qvx-run
    exec "$here/tools/start.sh" "$build"
    ;;
test)
    install_packages
    werror=ON
    # A file laid out otherwise than .clang-format says fails the run, after
    # everything else has run.
    format=0
    bash "$here/tools/check-format.sh" || format=1
    build_all
    # The suite mostly waits on the stand-ins and its own bounds, so the next
    # build runs beside it: the sanitizer build beside the plain suite, the
    # fuzz targets' build beside the sanitizer suite. Its output is shown
    # when it fails.
    sanitizer_build >"$build/sanitizer-build.log" 2>&1 &
    asan_build=$!
    status=0
    # Each test runs once: a test that fails fails the run.
    QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure -j "$jobs" || status=1
    if ! wait "$asan_build"; then
        cat "$build/sanitizer-build.log"
        exit 1
    fi
    [ "$status" -eq 0 ] || exit 1
    fuzz=""
    if command -v clang++ >/dev/null; then
        QVX_JOBS="$jobs" QVX_WERROR="$werror" QVX_FUZZ_BUILD_DIR="$build-fuzz" \
            bash "$here/tools/run-fuzzers.sh" --build-only >"$build/fuzz-build.log" 2>&1 &
        fuzz=$!
    fi
    sanitizer_tests || status=1
    if [ -n "$fuzz" ]; then
        if ! wait "$fuzz"; then
            cat "$build/fuzz-build.log"
            exit 1
        fi
        [ "$status" -eq 0 ] || exit 1
        QVX_JOBS="$jobs" QVX_WERROR="$werror" QVX_FUZZ_BUILD_DIR="$build-fuzz" \
            bash "$here/tools/run-fuzzers.sh" "${QVX_FUZZ_SECONDS:-8}" || status=1
    fi
    [ "$format" -eq 0 ] || status=1
    exit "$status"
    ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
