#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build/fuzz and runs each one for
# SECONDS (default 30) on a copy of its seed corpus in fuzz/corpus/<target>.
# Prints the executions per target (also written to build/fuzz/fuzz-stats.txt)
# and fails when any target finds a crash, a sanitizer report or a broken
# invariant; the input that did it is kept in build/fuzz/artifacts/.
#   fuzz/run.sh          the CI run, 30 s per target
#   fuzz/run.sh 3600     a long run, one hour per target
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || ((seconds < 1)); then
  echo "usage: fuzz/run.sh [SECONDS]   (whole seconds per target, default 30)" >&2
  exit 2
fi
targets=(scene settings script shaper)
build=build/fuzz

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTALVESH_FUZZ=ON -DTALVESH_WERROR=ON -DTALVESH_TESTS=OFF -DTALVESH_BENCH=OFF -DTALVESH_PACK=OFF >/dev/null
cmake --build "$build" --target "${targets[@]/#/fuzz_}"

# tmpfs when there is one: the settings target syncs on every write.
if [[ -d /dev/shm && -w /dev/shm ]]; then work=$(mktemp -d -p /dev/shm); else work=$(mktemp -d); fi
trap 'rm -rf "$work"' EXIT
artifacts=$build/artifacts
mkdir -p "$artifacts"
stats=$build/fuzz-stats.txt
: >"$stats.new"
failed=()
for t in "${targets[@]}"; do
  # The fuzzer adds what it finds to the corpus directory: use a copy, not the repo's.
  cp -r "fuzz/corpus/$t" "$work/$t"
  log=$work/$t.log
  rc=0
  TMPDIR=$work "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$work/$t-" "$work/$t" >"$log" 2>&1 || rc=$?
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  line="$t: ${execs:-?} executions in $seconds s"
  if ((rc != 0)); then
    line+=", FAILED (exit $rc)"
    failed+=("$t")
    for a in "$work/$t"-*; do
      [[ -e "$a" ]] && cp "$a" "$artifacts/" && echo "fuzz: kept $artifacts/$(basename "$a")"
    done
    # The report without libFuzzer's progress lines.
    grep -v -E '^(INFO:|#[0-9]+[[:space:]]|MS:|base unit:|0x)' "$log" | head -n 40
  fi
  echo "fuzz: $line"
  echo "$line" >>"$stats.new"
done
mv "$stats.new" "$stats"

if ((${#failed[@]})); then
  echo "fuzz: failures in ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: all ${#targets[@]} targets ran ${seconds} s without a finding"
