#!/usr/bin/env bash
# Builds the libFuzzer targets (clang-14, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs each in turn for the
# given number of seconds, 60 by default, starting from its seed corpus in
# fuzz/corpus/<target>. Targets may be named after the seconds; all run
# otherwise. What a run adds to the corpus is kept in build-fuzz/corpus, so a
# later run goes on from there; a failing input lands in build-fuzz/artifacts,
# and so does the slowest input of a run that failed.
#
# Any crash, sanitizer report, leak, broken check or input that takes over 5 s
# ends that target's run; its log is shown and the exit status is 1. Every
# target prints one line of figures: executions, coverage (edges and
# features), corpus size, seconds and the slowest input.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
if ((${#targets[@]} == 0)); then
  targets=($(ls fuzz/corpus))
fi

tools/setup.sh --fuzz
cmake -S . -B build-fuzz -DDSL_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
if ! cmake --build build-fuzz --target fuzzers -j"$(nproc)" >build-fuzz/build.log 2>&1; then
  tail -n 40 build-fuzz/build.log
  exit 1
fi

# The picture decoder's threads would only wait for each other on inputs
# this small, and take the core that the fuzzer needs.
export OMP_NUM_THREADS=1
failed=()
for target in "${targets[@]}"; do
  corpus=build-fuzz/corpus/$target
  log=build-fuzz/logs/$target.log
  mkdir -p "$corpus" build-fuzz/logs build-fuzz/artifacts
  if FUZZ_FAILURES=build-fuzz/artifacts build-fuzz/fuzz/fuzz_"$target" "$corpus" fuzz/corpus/"$target" -max_total_time="$seconds" -timeout=5 \
       -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix=build-fuzz/artifacts/"$target"- >"$log" 2>&1; then
    status=passed
  else
    status=FAILED
    failed+=("$target")
  fi
  slowest=$(sed -nE 's/^slowest input: ([0-9]+)\..*/\1/p' "$log" | tail -n1)
  if [[ $status == passed && ${slowest:-0} -gt 5000 ]]; then
    status=FAILED
    failed+=("$target")
    echo "an input of $target took over 5 s" >>"$log"
  fi
  # The slowest input is saved by the target; it is kept only for a failed run.
  if [[ $status == passed ]]; then
    rm -f $(sed -nE 's/^slowest input saved in (.*)/\1/p' "$log")
  fi
  done_line=$(grep -E '^#[0-9]+.*DONE' "$log" | tail -n1 || true)
  printf '%-14s %-6s runs %s, cov %s, ft %s, corpus %s, %s s, slowest input %s\n' "$target" "$status" \
    "$(sed -nE 's/^stat::number_of_executed_units: *([0-9]+)/\1/p' "$log" | tail -n1)" \
    "$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$done_line")" \
    "$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<<"$done_line")" \
    "$(sed -nE 's/.* corp: ([^ ]+).*/\1/p' <<<"$done_line")" \
    "$(sed -nE 's/^Done [0-9]+ runs in ([0-9]+) second.*/\1/p' "$log" | tail -n1)" \
    "$(sed -nE 's/^slowest input: (.*)/\1/p' "$log" | tail -n1)"
  if [[ $status == FAILED ]]; then
    tail -n 60 "$log"
  fi
done

echo "fuzz: $((${#targets[@]} - ${#failed[@]})) passed, ${#failed[@]} failed"
((${#failed[@]} == 0))
