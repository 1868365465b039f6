#!/usr/bin/env bash
# Checks that every C++ file the project owns is formatted as .clang-format
# says (Debian's clang-format 14). With --fix, formats them in place instead.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
formatter="${CLANG_FORMAT:-clang-format}"
# The CLAP headers keep the public headers' own layout.
mapfile -t files < <(git ls-files '*.h' '*.hh' '*.hxx' '*.cpp' '*.inl' '*.c' \
  | grep -v '^libs/clap/include/')
if [ "${1:-}" = "--fix" ]; then
  "$formatter" -i "${files[@]}"
  exit 0
fi
"$formatter" --dry-run --Werror "${files[@]}"
echo "format: ${#files[@]} files as .clang-format says"
