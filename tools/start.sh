#!/usr/bin/env bash
# Starts the program from a build folder. With a USB-serial adapter attached
# (/dev/ttyUSB*) the program starts as it is and finds the box itself. With
# none, a stand-in box is started on a pseudo-terminal as COM1, in a demo data
# folder of its own (the user's settings are not touched), so that a newcomer
# sees a box at work.
set -euo pipefail
build="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build}"
program="$build/src/vozevorizeve"
standin="$build/tools/standin-box/qvx-standin-box"

if compgen -G "/dev/ttyUSB*" > /dev/null || [ ! -x "$standin" ]; then
    exec "$program"
fi

export QVX_DATA_HOME="$build/demo-home"
config="$QVX_DATA_HOME/QVX Vozevorizeve/config"
mkdir -p "$config"
rm -f "$config/comports.ini"
"$standin" --twin --mode REMULTIPLEXER --output DVB-T --cam CAM --moving 1 --comports "$config/comports.ini" --com 1 \
    > "$build/demo-home/standin-box.log" 2>&1 &
box=$!
trap 'kill "$box" 2>/dev/null || true' EXIT
for _ in $(seq 1 50); do
    grep -q '^COM1=' "$config/comports.ini" 2>/dev/null && break
    sleep 0.1
done
echo "A stand-in box answers on COM1 ($(sed -n 's/^COM1=//p' "$config/comports.ini")); settings in $QVX_DATA_HOME"
"$program"
