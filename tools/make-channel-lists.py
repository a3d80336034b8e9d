#!/usr/bin/env python3
"""Builds the channel lists that ship with the program.

resources/transponder.ini comes from a CSV of satellite transponders (one row
per transponder: satellite, orbital position in degrees east with west
negative, frequency MHz, polarisation, symbol rate kSym/s, delivery system).
resources/terrestrial.ini is worked out from the public channel rasters.

Usage: make-channel-lists.py [--csv PATH] [--out DIR]
"""

import argparse
import csv
import os
import sys
from collections import OrderedDict

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_CSV = os.path.join(HERE, "..", "..", "shared", "data", "satellite-transponders.csv")
DEFAULT_OUT = os.path.join(HERE, "..", "resources")

SOURCE_NOTE = ("; Satellite transponders from the DVB-S initial-scan tables of the dtv-scan-tables "
               "repository (tvheadend/dtv-scan-tables), distributed under the GPL-2.0 licence.")
# Circular polarisation is received with the LNB voltage of its linear
# counterpart: right-hand at 13 V (V), left-hand at 18 V (H).
POLARISATION = {"V": "V", "H": "H", "R": "V", "L": "H"}


def position_key(degrees_east):
    """Tenths of a degree counted eastwards, 0..3599, as four digits."""
    tenths = int(round(float(degrees_east) * 10)) % 3600
    return "%04d" % tenths


def satellite_name(file_name):
    """The satellite's name as the scan tables write it ("Astra-19.2E")."""
    return file_name.strip()


def build_transponders(csv_path):
    positions = {}
    with open(csv_path, newline="", encoding="utf-8") as f:
        for row in csv.DictReader(f):
            key = position_key(row["orbital_position_deg_east"])
            entry = positions.setdefault(key, {"names": [], "muxes": set()})
            name = satellite_name(row["satellite"])
            if name not in entry["names"]:
                entry["names"].append(name)
            pol = POLARISATION.get(row["polarisation"].strip().upper(), row["polarisation"].strip().upper())
            entry["muxes"].add((int(round(float(row["frequency_mhz"]))), pol,
                                int(round(float(row["symbol_rate_ksym"])))))
    lines = [SOURCE_NOTE, "", "[List]"]
    keys = sorted(positions)
    for key in keys:
        lines.append("%s=%s" % (key, " / ".join(positions[key]["names"])))
    for key in keys:
        muxes = sorted(positions[key]["muxes"])
        lines.append("")
        lines.append("[%s]" % key)
        lines.append("0=%d" % len(muxes))
        for i, (freq, pol, rate) in enumerate(muxes, 1):
            lines.append("%d=%d,%s,%d" % (i, freq, pol, rate))
    return "\n".join(lines) + "\n", len(keys), sum(len(p["muxes"]) for p in positions.values())


# Band codes of a channel line: "0" 6 MHz, "1" 7 MHz, "2" 8 MHz.
BAND_7 = "1"
BAND_8 = "2"


def raster(prefix, first, last, start_mhz, step_mhz, band):
    """Channels first..last of a regular raster: centre = start + step x (N - first)."""
    return [("%s%d" % (prefix, n), start_mhz + step_mhz * (n - first), band) for n in range(first, last + 1)]


def cept_vhf():
    return raster("C", 5, 12, 177.5, 7, BAND_7)


def cept_uhf(last=69):
    return raster("C", 21, last, 474.0, 8, BAND_8)


def italy_vhf():
    names = ["D", "E", "F", "G", "H", "H1", "H2"]
    centres = [177.5, 186.0, 194.5, 203.5, 212.5, 219.5, 226.5]
    return [(n, c, BAND_7) for n, c in zip(names, centres)]


def australia():
    return raster("", 6, 12, 177.5, 7, BAND_7) + raster("", 28, 51, 529.5, 7, BAND_7)


# Region key, name, channels. "0146" is the region the dialogs offer first.
REGIONS = [
    ("0146", "Europe (VHF C5-C12, UHF C21-C69)", lambda: cept_vhf() + cept_uhf()),
    ("0033", "France (UHF C21-C48)", lambda: cept_uhf(48)),
    ("0034", "Spain (UHF C21-C48)", lambda: cept_uhf(48)),
    ("0039", "Italy (VHF D-H2, UHF C21-C48)", lambda: italy_vhf() + cept_uhf(48)),
    ("0041", "Switzerland (VHF C5-C12, UHF C21-C48)", lambda: cept_vhf() + cept_uhf(48)),
    ("0043", "Austria (VHF C5-C12, UHF C21-C48)", lambda: cept_vhf() + cept_uhf(48)),
    ("0044", "United Kingdom (UHF C21-C48)", lambda: cept_uhf(48)),
    ("0049", "Germany (VHF C5-C12, UHF C21-C48)", lambda: cept_vhf() + cept_uhf(48)),
    ("0061", "Australia (VHF 6-12, UHF 28-51)", australia),
]


def build_terrestrial():
    lines = ["; Terrestrial channel rasters: European UHF C21-C69 at 306 + 8 x N MHz (8 MHz),",
             "; VHF band III C5-C12 at 177.5 + 7 x (N - 5) MHz (7 MHz); lines are name,MHz,,,band code",
             "; (band code 0 for 6 MHz, 1 for 7 MHz, 2 for 8 MHz).", "", "[List]"]
    for key, name, _ in REGIONS:
        lines.append("%s=%s" % (key, name))
    for key, _, channels in REGIONS:
        chans = channels()
        lines.append("")
        lines.append("[%s]" % key)
        lines.append("0=%d" % len(chans))
        for i, (name, mhz, band) in enumerate(chans, 1):
            lines.append("%d=%s,%.3f,,,%s" % (i, name, mhz, band))
    return "\n".join(lines) + "\n"


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--csv", default=DEFAULT_CSV)
    parser.add_argument("--out", default=DEFAULT_OUT)
    args = parser.parse_args(argv)
    transponders, satellites, muxes = build_transponders(args.csv)
    with open(os.path.join(args.out, "transponder.ini"), "w", encoding="utf-8", newline="\n") as f:
        f.write(transponders)
    with open(os.path.join(args.out, "terrestrial.ini"), "w", encoding="utf-8", newline="\n") as f:
        f.write(build_terrestrial())
    print("transponder.ini: %d positions, %d transponders; terrestrial.ini: %d regions"
          % (satellites, muxes, len(REGIONS)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
