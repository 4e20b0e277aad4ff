#!/usr/bin/env bash
# Fails when a C++ file of the project is not laid out as .clang-format says. The whole tree
# is kept formatted, so every tracked source is checked (a changed file among them).
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format is not installed"; exit 1; }
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
echo "clang-format: every source file is formatted"
