#!/usr/bin/env bash
# Starts the program from a build folder.
set -euo pipefail
build="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build}"
exec "$build/src/vozevorizeve"
