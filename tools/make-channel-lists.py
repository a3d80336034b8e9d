#!/usr/bin/env python3
"""Builds the channel lists that ship with the program, and checks them.

resources/transponder.ini comes from tools/channel-lists/satellite-transponders.csv
(one row per transponder: satellite, orbital position in degrees east with west
negative, frequency MHz, polarisation, symbol rate kSym/s, delivery system).
resources/terrestrial.ini is worked out from the public channel rasters below.

Every line is checked against the values the tuning dialogs accept, read from
src/tuning/TuningCodes.h: a satellite frequency in the C band (5150 MHz LNB) or
the Ku band (9750/10600 MHz LNB), a satellite symbol rate within the dialog's
limits, a terrestrial or cable frequency within the frequency box's limits and
a band code the dialogs know. A line that fails is left out and reported.

Usage:
  make-channel-lists.py            rebuild resources/transponder.ini and terrestrial.ini
  make-channel-lists.py --check    exit 1 when the shipped files hold a line outside the
                                   ranges or differ from what this script makes
"""

import argparse
import csv
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, ".."))
DEFAULT_CSV = os.path.join(HERE, "channel-lists", "satellite-transponders.csv")
DEFAULT_OUT = os.path.join(ROOT, "resources")
TUNING_CODES = os.path.join(ROOT, "src", "tuning", "TuningCodes.h")

SOURCE_NOTE = ("; Satellite transponders from the DVB-S initial-scan tables of the dtv-scan-tables "
               "repository (tvheadend/dtv-scan-tables), distributed under the GPL-2.0 licence.")
# Circular polarisation is received with the LNB voltage of its linear
# counterpart: right-hand at 13 V (V), left-hand at 18 V (H).
POLARISATION = {"V": "V", "H": "H", "R": "V", "L": "H"}
# Band codes of a channel line: "0" 6 MHz, "1" 7 MHz, "2" 8 MHz.
BAND_7 = "1"
BAND_8 = "2"
BAND_CODES = ("0", BAND_7, BAND_8)


# ---- the ranges of the dialogs

def dialog_ranges(header=TUNING_CODES):
    """The limits the tuning dialogs apply, as TuningCodes.h defines them."""
    names = ["kCBandLow", "kCBandTop", "kKuBandLow", "kKuBandHigh", "kSatSymbolRateMin",
             "kSatSymbolRateMax", "kTerrestrialMin", "kTerrestrialMax"]
    with open(header, encoding="utf-8") as f:
        text = f.read()
    ranges = {}
    for name in names:
        m = re.search(r"\b%s\s*=\s*(\d+)\s*;" % name, text)
        if not m:
            raise SystemExit("%s: no value for %s" % (header, name))
        ranges[name] = int(m.group(1))
    return ranges


def mux_fault(freq, pol, rate, r):
    """Why a satellite line is refused, or None."""
    c_band = r["kCBandLow"] <= freq <= r["kCBandTop"]
    ku_band = r["kKuBandLow"] <= freq <= r["kKuBandHigh"]
    if not (c_band or ku_band):
        return "frequency %d MHz outside %d-%d (C band) and %d-%d (Ku band)" % (
            freq, r["kCBandLow"], r["kCBandTop"], r["kKuBandLow"], r["kKuBandHigh"])
    if pol not in ("V", "H"):
        return "polarisation %r is neither V nor H" % pol
    if not r["kSatSymbolRateMin"] <= rate <= r["kSatSymbolRateMax"]:
        return "symbol rate %d kSym/s outside %d-%d" % (rate, r["kSatSymbolRateMin"], r["kSatSymbolRateMax"])
    return None


def channel_fault(name, mhz, band, r):
    """Why a terrestrial or cable line is refused, or None."""
    if not name or "," in name:
        return "channel name %r is empty or holds a comma" % name
    if not r["kTerrestrialMin"] <= mhz <= r["kTerrestrialMax"]:
        return "frequency %.3f MHz outside %d-%d" % (mhz, r["kTerrestrialMin"], r["kTerrestrialMax"])
    if band not in BAND_CODES:
        return "band code %r is not 0, 1 or 2" % band
    return None


# ---- transponder.ini

def position_key(degrees_east):
    """Tenths of a degree counted eastwards, 0..3599, as four digits."""
    tenths = int(round(float(degrees_east) * 10)) % 3600
    return "%04d" % tenths


def build_transponders(csv_path, ranges, report):
    positions = {}
    with open(csv_path, newline="", encoding="utf-8") as f:
        for row in csv.DictReader(f):
            key = position_key(row["orbital_position_deg_east"])
            name = row["satellite"].strip()
            entry = positions.setdefault(key, {"names": [], "muxes": set()})
            raw_pol = row["polarisation"].strip().upper()
            pol = POLARISATION.get(raw_pol, raw_pol)
            mux = (int(round(float(row["frequency_mhz"]))), pol, int(round(float(row["symbol_rate_ksym"]))))
            fault = mux_fault(*mux, ranges)
            if fault:
                report("dropped %s %d,%s,%d: %s" % ((name,) + mux + (fault,)))
                continue
            if name not in entry["names"]:
                entry["names"].append(name)
            entry["muxes"].add(mux)
    keys = sorted(k for k in positions if positions[k]["muxes"])
    for k in sorted(set(positions) - set(keys)):
        report("dropped position %s: no transponder left" % k)
    lines = [SOURCE_NOTE, "", "[List]"]
    for key in keys:
        lines.append("%s=%s" % (key, " / ".join(positions[key]["names"])))
    for key in keys:
        muxes = sorted(positions[key]["muxes"])
        lines.append("")
        lines.append("[%s]" % key)
        lines.append("0=%d" % len(muxes))
        for i, (freq, pol, rate) in enumerate(muxes, 1):
            lines.append("%d=%d,%s,%d" % (i, freq, pol, rate))
    return "\n".join(lines) + "\n", len(keys), sum(len(positions[k]["muxes"]) for k in keys)


# ---- terrestrial.ini

def raster(prefix, first, last, start_mhz, step_mhz, band):
    """Channels first..last of a regular raster: centre = start + step x (N - first)."""
    return [("%s%d" % (prefix, n), start_mhz + step_mhz * (n - first), band) for n in range(first, last + 1)]


def cept_vhf():
    """Band III, 7 MHz channels 5 to 12: 174-181 MHz is channel 5."""
    return raster("C", 5, 12, 177.5, 7, BAND_7)


def cept_uhf(last=69):
    """Bands IV and V, 8 MHz channels 21 up to `last`: centre 306 + 8 x N MHz."""
    return raster("C", 21, last, 474.0, 8, BAND_8)


def italy_vhf():
    names = ["D", "E", "F", "G", "H", "H1", "H2"]
    centres = [177.5, 186.0, 194.5, 203.5, 212.5, 219.5, 226.5]
    return [(n, c, BAND_7) for n, c in zip(names, centres)]


def australia():
    """VHF 6 to 12 with 9A between 9 and 10 (7 MHz from 174 MHz), UHF 28 to 51 (7 MHz from 526 MHz)."""
    vhf = [(name, 177.5 + 7 * i, BAND_7) for i, name in enumerate(["6", "7", "8", "9", "9A", "10", "11", "12"])]
    return vhf + raster("", 28, 51, 529.5, 7, BAND_7)


def cable():
    """European cable plan: the 7 MHz special channels S2-S10 (midband) and
    S11-S20 (superband) and band III C5-C12 at their channel centres
    (vision carrier + 2.25 MHz), the 8 MHz hyperband S21-S41 (306 + 8 x (N - 21) MHz)
    and the UHF channels C21-C69."""
    midband = raster("S", 2, 10, 114.5, 7, BAND_7)
    superband = raster("S", 11, 20, 233.5, 7, BAND_7)
    hyperband = raster("S", 21, 41, 306.0, 8, BAND_8)
    return midband + cept_vhf() + superband + hyperband + cept_uhf()


# Region key, name, channels. "0146" is the region the dialogs pre-select; it
# comes first, so that the DVB-C dialog (which starts each run on row 1) offers it too.
REGIONS = [
    ("0146", "Europe (VHF C5-C12, UHF C21-C69)", lambda: cept_vhf() + cept_uhf()),
    ("0147", "Europe cable (S2-S41, C5-C12, C21-C69)", cable),
    ("0033", "France (UHF C21-C48)", lambda: cept_uhf(48)),
    ("0034", "Spain (UHF C21-C48)", lambda: cept_uhf(48)),
    ("0039", "Italy (VHF D-H2, UHF C21-C48)", lambda: italy_vhf() + cept_uhf(48)),
    ("0041", "Switzerland (VHF C5-C12, UHF C21-C48)", lambda: cept_vhf() + cept_uhf(48)),
    ("0043", "Austria (VHF C5-C12, UHF C21-C48)", lambda: cept_vhf() + cept_uhf(48)),
    ("0044", "United Kingdom (UHF C21-C48)", lambda: cept_uhf(48)),
    ("0049", "Germany (VHF C5-C12, UHF C21-C48)", lambda: cept_vhf() + cept_uhf(48)),
    ("0061", "Australia (VHF 6-12 with 9A, UHF 28-51)", australia),
]


def build_terrestrial(ranges, report):
    lines = ["; Terrestrial and cable channel rasters: European UHF C21-C69 at 306 + 8 x N MHz (8 MHz),",
             "; VHF band III C5-C12 at 177.5 + 7 x (N - 5) MHz (7 MHz), cable S2-S20 (7 MHz) and",
             "; S21-S41 (8 MHz); lines are name,MHz,,,band code (0 for 6 MHz, 1 for 7 MHz, 2 for 8 MHz).",
             "", "[List]"]
    for key, name, _ in REGIONS:
        lines.append("%s=%s" % (key, name))
    for key, _, channels in REGIONS:
        chans = []
        for name, mhz, band in channels():
            fault = channel_fault(name, mhz, band, ranges)
            if fault:
                report("dropped region %s channel %s: %s" % (key, name, fault))
            else:
                chans.append((name, mhz, band))
        lines.append("")
        lines.append("[%s]" % key)
        lines.append("0=%d" % len(chans))
        for i, (name, mhz, band) in enumerate(chans, 1):
            lines.append("%d=%s,%.3f,,,%s" % (i, name, mhz, band))
    return "\n".join(lines) + "\n"


# ---- checking the shipped files

def read_ini(path):
    """Sections in file order, each an ordered list of (key, value)."""
    sections = {}
    current = None
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.strip()
            if not line or line.startswith(";"):
                continue
            if line.startswith("[") and line.endswith("]"):
                current = sections.setdefault(line[1:-1], [])
            elif current is not None and "=" in line:
                k, v = line.split("=", 1)
                current.append((k.strip(), v.strip()))
    return sections


def section_lines(sections, key, where):
    """Lines 1..n of a section; a wrong count or numbering is a fault."""
    entries = sections.get(key, [])
    faults = []
    values = dict(entries)
    try:
        n = int(values.get("0", "0"))
    except ValueError:
        return [], ["%s [%s]: count %r is not a whole number" % (where, key, values.get("0"))]
    expected = ["0"] + [str(i) for i in range(1, n + 1)]
    if [k for k, _ in entries] != expected:
        faults.append("%s [%s]: keys are not 0 and 1 to %d in order" % (where, key, n))
    return [values.get(str(i), "") for i in range(1, n + 1)], faults


def check_shipped_lines(transponder_path, terrestrial_path, ranges):
    """Every fault of the files' lines against the dialogs' ranges."""
    faults = []
    sat = read_ini(transponder_path)
    for key, name in sat.get("List", []):
        where = "transponder.ini"
        if not re.fullmatch(r"\d{4}", key) or int(key) > 3599:
            faults.append("%s: satellite key %r is not 0000 to 3599" % (where, key))
        if not name:
            faults.append("%s: satellite %s has no name" % (where, key))
        lines, f = section_lines(sat, key, where)
        faults += f
        if not lines:
            faults.append("%s [%s]: no transponder" % (where, key))
        for i, line in enumerate(lines, 1):
            fields = line.split(",")
            try:
                fault = mux_fault(int(fields[0]), fields[1], int(fields[2]), ranges) if len(fields) == 3 else \
                    "not frequency,polarisation,symbol rate"
            except ValueError:
                fault = "frequency or symbol rate is not a whole number"
            if fault:
                faults.append("%s [%s] %d=%s: %s" % (where, key, i, line, fault))
    ter = read_ini(terrestrial_path)
    for key, name in ter.get("List", []):
        where = "terrestrial.ini"
        if not re.fullmatch(r"\d{4}", key) or not name:
            faults.append("%s: region %r needs a four-digit key and a name" % (where, key))
        lines, f = section_lines(ter, key, where)
        faults += f
        seen = set()
        for i, line in enumerate(lines, 1):
            fields = line.split(",")
            try:
                fault = channel_fault(fields[0], float(fields[1]), fields[4], ranges) if len(fields) == 5 else \
                    "not name,MHz,,,band code"
            except ValueError:
                fault = "frequency is not a number"
            if not fault and fields[1] in seen:
                fault = "frequency %s stands on an earlier line too" % fields[1]
            if fault:
                faults.append("%s [%s] %d=%s: %s" % (where, key, i, line, fault))
            else:
                seen.add(fields[1])
    return faults


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--csv", default=DEFAULT_CSV)
    parser.add_argument("--out", default=DEFAULT_OUT, help="folder of transponder.ini and terrestrial.ini")
    parser.add_argument("--check", action="store_true",
                        help="check the files in --out instead of writing them")
    parser.add_argument("--quiet", action="store_true", help="do not list the lines left out")
    args = parser.parse_args(argv)
    ranges = dialog_ranges()
    dropped = []
    transponders, satellites, muxes = build_transponders(args.csv, ranges, dropped.append)
    terrestrial = build_terrestrial(ranges, dropped.append)
    made = {"transponder.ini": transponders, "terrestrial.ini": terrestrial}
    if not args.quiet:
        for d in dropped:
            print(d)

    if args.check:
        paths = {name: os.path.join(args.out, name) for name in made}
        faults = check_shipped_lines(paths["transponder.ini"], paths["terrestrial.ini"], ranges)
        for name, text in made.items():
            with open(paths[name], encoding="utf-8", newline="") as f:
                if f.read() != text:
                    faults.append("%s differs from what %s makes: run it to rebuild the file"
                                  % (paths[name], os.path.basename(__file__)))
        for fault in faults:
            print(fault, file=sys.stderr)
        return 1 if faults else 0

    for name, text in made.items():
        with open(os.path.join(args.out, name), "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
    print("transponder.ini: %d positions, %d transponders; terrestrial.ini: %d regions; %d lines left out"
          % (satellites, muxes, len(REGIONS), len(dropped)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
