#!/usr/bin/env bash
# Runs each libFuzzer target of the sanitizer build for a while on its seed corpus.
# Usage: scripts/fuzz.sh [SECONDS]   (the asan preset must be built)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
build=build/asan/fuzz
status=0
for target in "$build"/fuzz_*; do
  case "$target" in *_replay) continue ;; esac
  [ -x "$target" ] || continue
  name=$(basename "$target")
  seeds="fuzz/seeds/${name#fuzz_}"
  work=$(mktemp -d)
  corpus=("$work")
  [ -d "$seeds" ] && corpus+=("$seeds")
  [ -f "fuzz/seeds/${name#fuzz_}.dirs" ] && while read -r dir; do
    [ -d "$dir" ] && corpus+=("$dir")
  done < "fuzz/seeds/${name#fuzz_}.dirs"
  echo "== $name for ${seconds}s"
  if ! ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
       "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
       -artifact_prefix="$work/" "${corpus[@]}" > "$work/log" 2>&1; then
    tail -50 "$work/log"
    status=1
  else
    tail -2 "$work/log"
  fi
  rm -rf "$work"
done
exit $status
