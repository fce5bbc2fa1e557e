#!/usr/bin/env bash
# Our C++ follows .clang-format; this fails naming every file that does not.
set -uo pipefail
cd "$(dirname "$0")/.."
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror
