#!/usr/bin/env python3
"""The moment model on the element diameters builders use, against nec2c's
extended thin-wire kernel.

Stock designs (default 1, 6 and 11 of `arrdsign write`) at each band
frequency, every element given one of the band's rod diameters, in free
space.  For each array: the moment model's maximum gain, front-to-back
ratio and input impedance at its default segmentation and at about twice
as many segments, and nec2c's on the `arrmodel nec` deck (its rods made as thick) with an `EK` card
(the extended thin-wire kernel, NEC-2 theory manual, part I, section 2)
at 29, 59, 119 and 201 segments per element, its last two counts telling
whether nec2c itself has settled.  One Markdown row per array: the moment
model's differences from nec2c's last count, its own change when the
segments double, and whether both stay within the tolerances given
(default 0.15 dB gain, 1 dB F/B, 10 % Zin; a figure settled when it moves
by less than a tenth of its tolerance).

A study, not a test: it runs for some minutes.  Python 3 standard library
only; nec2c's output is read as tools/accuracy.py reads it.

Usage: tools/thick_wire_study.py [--arrmodel PATH] [--arrdsign PATH] [--nec2c PATH]
                                 [--designs 1,6,11] [--bands 144.5,432,1296,2320]
                                 [--nec-cache DIR]
"""

import argparse
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile

import accuracy

# Rod diameters (mm) builders use on each band.
BAND_DIAMETERS_MM = {
    144.5: [4, 6, 8, 10, 12],
    432.0: [3, 4, 5, 6, 8],
    1296.0: [2, 3, 4],
    2320.0: [2, 3],
}
NEC_SEGMENTS = [29, 59, 119, 201]
GAIN_TOL_DB, FB_TOL_DB, ZIN_TOL = 0.15, 1.0, 0.10


def with_diameter(path, diameter_mm):
    """The array file at path with every element diameter_mm thick."""
    with open(path, newline="") as f:
        lines = f.read().split("\r\n")
    count = len([v for v in lines[1].split(",") if v.strip()])
    lines[3] = " " + ", ".join([repr(diameter_mm / 10.0)] * count)
    with open(path, "w", newline="") as f:
        f.write("\r\n".join(lines))


def moment_figures(args, cwd, name):
    """The moment model's (gain dBi, F/B dB, Zin) at its default
    segmentation and at about twice the segments, both from the figures of
    one `report --convergence`; (None, None) when refused."""
    command = [args.arrmodel, "report", name, "--format", "json", "--convergence", "--quiet"]
    done = subprocess.run(command, cwd=cwd, capture_output=True, text=True, timeout=600)
    if done.returncode != 0:
        return None, None
    rows = {f["figure"]: f for f in json.loads(done.stdout)["convergence"]["figures"]}

    def at(key):
        return (rows["max_gain_dbi"][key], rows["front_to_back_db"][key],
                complex(rows["r_ohm"][key], rows["x_ohm"][key]))

    return at("value"), at("refined")


def nec_figures(args, cwd, deck, segments, diameter_mm):
    """(gain dBi, F/B dB, Zin) of nec2c with the extended kernel, on the
    deck of the array at the given segmentation and rod diameter."""
    lines = []
    for line in deck.splitlines():
        f = line.split()
        if f and f[0] == "GW":
            f[2] = str(segments)
            f[9] = repr(diameter_mm / 2000.0)
        elif f and f[0] == "EX":
            f[3] = str((segments + 1) // 2)
        elif f and f[0] == "EK":
            continue  # the deck's own, where its segments asked for one: one EK after GE for every count
        lines.append(" ".join(f))
        if f and f[0] == "GE":
            lines.append("EK")
    text = "\n".join(lines) + "\n"
    # Keyed by the cards alone: the comments name the deck's own counts.
    cards = "\n".join(l for l in lines if l.split()[:1] not in (["CM"], ["CE"]))
    cached = os.path.join(args.nec_cache, hashlib.sha1(cards.encode()).hexdigest() + ".json") if args.nec_cache else None
    if cached and os.path.exists(cached):
        with open(cached) as f:
            gain, fb, z = json.load(f)
        return gain, fb, complex(*z)
    impedances, patterns = accuracy.run_nec2c(args, cwd, text)
    gain = max(g for _, _, g in patterns[0])
    by_phi = {round(phi): g for _, phi, g in patterns[1]}
    result = gain, by_phi[90] - by_phi[270], impedances[0]
    if cached:
        with open(cached + ".part", "w") as f:
            json.dump([result[0], result[1], [result[2].real, result[2].imag]], f)
        os.replace(cached + ".part", cached)
    return result


def within(a, b, tenth=False):
    """Whether two (gain, F/B, Zin) triples agree within the tolerances (or
    a tenth of them)."""
    k = 0.1 if tenth else 1.0
    return (abs(a[0] - b[0]) <= k * GAIN_TOL_DB and abs(a[1] - b[1]) <= k * FB_TOL_DB
            and abs(a[2] - b[2]) <= k * ZIN_TOL * abs(b[2]))


def cells(a, b):
    return "%+.2f | %+.2f | %.1f %%" % (a[0] - b[0], a[1] - b[1], 100 * abs(a[2] - b[2]) / abs(b[2]))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--arrmodel", default=os.path.join(accuracy.ROOT, "build", "arrmodel"))
    parser.add_argument("--arrdsign", default=os.path.join(accuracy.ROOT, "build", "arrdsign"))
    parser.add_argument("--nec2c", default=shutil.which("nec2c") or "nec2c")
    parser.add_argument("--designs", default="1,6,11")
    parser.add_argument("--bands", default="144.5,432,1296,2320")
    parser.add_argument("--nec-cache", help="a folder keeping nec2c's figures of each deck, for runs after the first")
    args = parser.parse_args()
    args.segments = None
    print("| design | MHz | mm | gain dB | F/B dB | Zin | moment x2: gain | F/B | Zin | nec2c settled | within |")
    print("|---|---|---|---|---|---|---|---|---|---|---|")
    with tempfile.TemporaryDirectory() as cwd:
        for f in os.listdir(os.path.join(accuracy.ROOT, "data")):
            shutil.copy(os.path.join(accuracy.ROOT, "data", f), cwd)
        for design in args.designs.split(","):
            for band in [float(b) for b in args.bands.split(",")]:
                for mm in BAND_DIAMETERS_MM.get(band, [4]):
                    name = "D%s_%g_%g.DAT" % (design, band, mm)
                    accuracy.run([args.arrdsign, "write", "--design", design, "--frequency", repr(band),
                                  "--ground", "0,1,10", name], cwd)
                    # The deck of the stock (thin) design, its rods then made thick.
                    deck = accuracy.run([args.arrmodel, "nec", name, "--takeoff", "0", "--quiet"], cwd)
                    with_diameter(os.path.join(cwd, name), mm)
                    nec = [nec_figures(args, cwd, deck, k, mm) for k in NEC_SEGMENTS]
                    settled = within(nec[-2], nec[-1], tenth=True)
                    ours, twice = moment_figures(args, cwd, name)
                    if ours is None:
                        print("| %s | %g | %g | refused | | | | | | %s | no |" % (design, band, mm, settled))
                        continue
                    own = cells(twice, ours) if twice else "refused | |"
                    ok = within(ours, nec[-1]) and twice is not None and within(twice, ours, tenth=True)
                    print("| %s | %g | %g | %s | %s | %s | %s |" % (design, band, mm, cells(ours, nec[-1]), own,
                                                                   "yes" if settled else "no", "yes" if ok else "no"))
                    sys.stdout.flush()


if __name__ == "__main__":
    main()
