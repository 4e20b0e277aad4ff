#!/usr/bin/env bash
# Runs each libFuzzer target of the sanitizer build for a while on its seed corpus.
# A target that crashes, leaks or hangs fails the run; its inputs are kept in its work folder
# (printed) and copied into fuzz/crashers/, to become regression fixtures. No target built is a
# failure too: a run that fuzzed nothing must not pass.
# Usage: scripts/fuzz.sh [SECONDS]   (the asan preset must be built)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
build=build/asan/fuzz
status=0
ran=0
for target in "$build"/fuzz_*; do
  case "$target" in *_replay) continue ;; esac
  [ -x "$target" ] || continue
  name=$(basename "$target")
  seeds="fuzz/seeds/${name#fuzz_}"
  work=$(mktemp -d)
  mkdir "$work/corpus" "$work/artifacts"
  corpus=("$work/corpus")
  [ -d "$seeds" ] && corpus+=("$seeds")
  [ -f "fuzz/seeds/${name#fuzz_}.dirs" ] && while read -r dir; do
    dir=${TOVALEEN_CORPORA:-../shared/corpora}/$dir
    [ -d "$dir" ] && corpus+=("$dir")
  done < "fuzz/seeds/${name#fuzz_}.dirs"
  echo "== $name for ${seconds}s"
  ran=$((ran + 1))
  # Every input that ever crashed a target stays a regression fixture: replayed first.
  crashers=(fuzz/crashers/"${name#fuzz_}"-*)
  if [ -f "${crashers[0]}" ] && ! ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 \
       UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 "$target" -timeout=10 "${crashers[@]}" \
       > "$work/replay.log" 2>&1; then
    tail -50 "$work/replay.log"
    echo "$name fails on a kept crasher again; its log is in $work"
    status=1
    continue
  fi
  if ! ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
       "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
       -artifact_prefix="$work/artifacts/" "${corpus[@]}" > "$work/log" 2>&1; then
    tail -50 "$work/log"
    mkdir -p fuzz/crashers
    for artifact in "$work"/artifacts/*; do
      [ -f "$artifact" ] || continue
      cp "$artifact" "fuzz/crashers/${name#fuzz_}-$(basename "$artifact")"
      echo "kept fuzz/crashers/${name#fuzz_}-$(basename "$artifact")"
    done
    echo "$name failed; its log and inputs are kept in $work"
    status=1
  else
    tail -2 "$work/log"
    rm -rf "$work"
  fi
done
if [ "$ran" -eq 0 ]; then
  echo "no fuzz target is built in $build: build the asan preset first"
  exit 1
fi
exit $status
