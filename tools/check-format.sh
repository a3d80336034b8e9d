#!/usr/bin/env bash
# Checks that every C++ file (.cpp, .h) of src, tests, tools and bench is laid
# out as the root .clang-format says. Lists each file that differs and fails
# when there is one; `clang-format -i <file>` formats it. Hand-aligned tables
# stay as they are between "// clang-format off" and "// clang-format on".
#
# usage: tools/check-format.sh [checkout, default the one holding this script]
#        CLANG_FORMAT=clang-format-14 tools/check-format.sh
set -euo pipefail

root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
clang_format="${CLANG_FORMAT:-clang-format}"
folders=(src tests tools bench)

if ! command -v "$clang_format" >/dev/null; then
    echo "check-format: $clang_format is not installed" >&2
    exit 2
fi
cd "$root"
# A .clang-format that does not parse would make every file look unformatted.
if [ ! -f .clang-format ] || ! "$clang_format" --dump-config >/dev/null; then
    echo "check-format: $root/.clang-format is not usable" >&2
    exit 2
fi

mapfile -d '' files < <(find "${folders[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if [ "${#files[@]}" -eq 0 ]; then
    echo "check-format: no C++ files under ${folders[*]} in $root" >&2
    exit 2
fi
# One run over all files: each file that differs gets one line
# "<file>:<line>:<column>: error: code should be clang-formatted ...".
status=0
report="$("$clang_format" --dry-run -Werror --ferror-limit=1 "${files[@]}" 2>&1 >/dev/null)" || status=$?
mapfile -t differ < <(printf '%s\n' "$report" | sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)

if [ "${#differ[@]}" -gt 0 ]; then
    echo "check-format: ${#differ[@]} of ${#files[@]} files differ from .clang-format (clang-format -i formats them):"
    printf '  %s\n' "${differ[@]}"
    exit 1
fi
if [ "$status" -ne 0 ]; then
    # clang-format failed for another reason (a file it could not read ...).
    printf '%s\n' "$report" >&2
    exit 2
fi
echo "check-format: ${#files[@]} files formatted"
