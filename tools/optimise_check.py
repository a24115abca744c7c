#!/usr/bin/env python3
"""Cross-check of optimised arrays in nec2c (NEC-2): for every band
frequency, the `arrmodel nec` deck of each array with its FR card set to
that frequency, run through nec2c; prints the input impedance, the SWR at
Z0, the largest gain of the elevation cut at azimuth 0 and the
front-to-back ratio (azimuth 0 against 180 at the deck's take-off angle).

    python3 tools/optimise_check.py [--arrmodel build/arrmodel] [--z0 50]
                                    [--segments K] --band 144:146:5 ARRAY...

Without --segments the deck has the default segmentation of `arrmodel nec`
(the moment model's).  Python 3, standard library only; nec2c from the Debian package nec2c.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile


def run(command, cwd):
    done = subprocess.run(command, cwd=cwd, capture_output=True, text=True, timeout=600)
    if done.returncode != 0:
        sys.exit("Error: %s failed (status %d): %s" % (" ".join(command), done.returncode, done.stderr.strip()))
    return done.stdout


def patterns(lines):
    """The rows (theta, phi, total gain dB) of each RADIATION PATTERNS block."""
    blocks, i = [], 0
    while i < len(lines):
        if "RADIATION PATTERNS" in lines[i]:
            while i < len(lines) and "DEGREES" not in lines[i]:
                i += 1
            i += 1
            rows = []
            while i < len(lines):
                f = lines[i].split()
                try:
                    rows.append((float(f[0]), float(f[1]), float(f[4])))
                except (IndexError, ValueError):
                    break
                i += 1
            blocks.append(rows)
        i += 1
    return blocks


def nec_figures(args, work, array, mhz):
    # arrmodel reads its data files in the array's folder.
    folder = os.path.dirname(os.path.abspath(array))
    segments = ["--segments", str(args.segments)] if args.segments else []
    deck = run([args.arrmodel, "nec", os.path.basename(array)] + segments, folder)
    deck = re.sub(r"^FR .*$", "FR 0 1 0 0 %r 0" % mhz, deck, flags=re.M)
    with open(os.path.join(work, "CHECK.NEC"), "w") as f:
        f.write(deck)
    run([args.nec2c, "-i", "CHECK.NEC", "-o", "CHECK.OUT"], work)
    with open(os.path.join(work, "CHECK.OUT")) as f:
        lines = f.read().splitlines()
    zin = None
    for i, line in enumerate(lines):
        if "ANTENNA INPUT PARAMETERS" in line:
            f = lines[i + 3].split()
            zin = complex(float(f[6]), float(f[7]))
            break
    blocks = patterns(lines)
    if zin is None or len(blocks) < 2:
        sys.exit("Error: nec2c gave no input impedance or patterns for " + array)
    gain = max(g for _, _, g in blocks[0])
    cut = {round(phi): g for _, phi, g in blocks[1]}
    g = abs((zin - args.z0) / (zin + args.z0))
    swr = (1 + g) / (1 - g) if g < 1 else float("inf")
    return zin, swr, gain, cut[90] - cut[270]


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--arrmodel", default="build/arrmodel")
    p.add_argument("--nec2c", default="nec2c")
    p.add_argument("--z0", type=float, default=50.0)
    p.add_argument("--segments", type=int, default=None, help="segments per element (default: that of arrmodel nec)")
    p.add_argument("--band", required=True, help="F1:F2:N")
    p.add_argument("arrays", nargs="+")
    args = p.parse_args()
    args.arrmodel = os.path.abspath(args.arrmodel)
    f1, f2, n = args.band.split(":")
    f1, f2, n = float(f1), float(f2), int(n)
    band = [round(f1 + (f2 - f1) * k / (n - 1), 6) if n > 1 else f1 for k in range(n)]
    with tempfile.TemporaryDirectory() as work:
        print("| array | MHz | R (ohm) | X (ohm) | SWR | gain (dBi) | F/B (dB) |")
        print("| --- | --- | --- | --- | --- | --- | --- |")
        for array in args.arrays:
            for mhz in band:
                zin, swr, gain, fb = nec_figures(args, work, array, mhz)
                print("| %s | %g | %.2f | %.2f | %.3f | %.2f | %.2f |" % (array, mhz, zin.real, zin.imag, swr, gain, fb))


if __name__ == "__main__":
    main()
