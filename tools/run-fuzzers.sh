#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs each: first its regression inputs
# (fuzz/regressions/<target>/), then new inputs grown from its seeds
# (fuzz/corpus/<target>/) for a fixed time. A crash, a sanitizer report, a
# time-out or a broken rule of a target (for the receiver: whole and chunked
# feeding disagree) fails the run; the input that did it is kept in
# <build>/fuzz-artifacts/ to be added to fuzz/regressions/<target>/ and to
# the tests.
#
# The targets run side by side, up to QVX_JOBS at a time. QVX_WERROR=ON
# builds them with warnings as errors (the test command does).
#
# usage: tools/run-fuzzers.sh [seconds per target, default 10]
#        tools/run-fuzzers.sh --build-only
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QVX_FUZZ_BUILD_DIR:-$here/build-fuzz}"
seconds="${1:-10}"
jobs="${QVX_JOBS:-$(nproc)}"

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQVX_FUZZ=ON \
      -DQVX_WERROR="${QVX_WERROR:-OFF}" -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" --target qvx-fuzzers -j "$jobs"
if [ "$seconds" = "--build-only" ]; then
    exit 0
fi

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The receiver's lines reach past the longest reply line (4096) only in
# long inputs.
declare -A max_len=([fuzz_receiver]=12000)

artefacts="$build/fuzz-artifacts"
mkdir -p "$artefacts"
# One target: its regressions, then new inputs; prints one result line and
# ends with 1 when the target failed.
run_target() {
    local target="$1"
    local program="$build/fuzz/$target"
    local regressions="$here/fuzz/regressions/$target"
    if [ -d "$regressions" ] && [ -n "$(ls -A "$regressions")" ]; then
        if ! "$program" "$regressions"/* >"$build/$target-regressions.log" 2>&1; then
            echo "FAIL $target: a regression input fails again (see $build/$target-regressions.log)"
            return 1
        fi
    fi
    local work="$build/fuzz-work/$target"
    rm -rf "$work"
    mkdir -p "$work"
    if "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        ${max_len[$target]:+-max_len=${max_len[$target]}} -print_final_stats=1 \
        -artifact_prefix="$artefacts/$target-" "$work" "$here/fuzz/corpus/$target" \
        >"$build/$target.log" 2>&1; then
        echo "ok   $target: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$build/$target.log" | grep -o '[0-9]*$') runs in ${seconds} s"
    else
        echo "FAIL $target (log: $build/$target.log; input kept in $artefacts/)"
        grep -m3 -E 'ERROR|fuzz rule broken|runtime error' "$build/$target.log" || true
        return 1
    fi
}

status=0
pids=()
for target in fuzz_receiver fuzz_replies fuzz_inifile fuzz_config fuzz_channellist fuzz_numbers; do
    # Each result line is kept and printed in the targets' order.
    run_target "$target" >"$build/$target.result" 2>&1 &
    pids+=("$!")
    if [ "${#pids[@]}" -ge "$jobs" ]; then
        wait "${pids[0]}" || status=1
        pids=("${pids[@]:1}")
    fi
done
for pid in "${pids[@]}"; do
    wait "$pid" || status=1
done
for target in fuzz_receiver fuzz_replies fuzz_inifile fuzz_config fuzz_channellist fuzz_numbers; do
    cat "$build/$target.result"
done
exit $status
