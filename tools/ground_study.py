#!/usr/bin/env python3
"""The moment model over real ground against nec2c's GN 2.

Stock designs 1 at 14.15 and 50.1 MHz and 6 at 144.5 MHz, over average
(0.005 S/m, 13), poor (0.001, 5) and very good (0.03, 20) ground, at 0.2 to
1 wavelength: for each, the moment model's largest gain of the elevation
cut, its take-off angle and Zin, with the exact ground (--ground-model
sommerfeld) and with reflection coefficients, against nec2c on the deck
`arrmodel nec --ground-model sommerfeld` writes (GN 2, the same segments).
Prints a markdown table: the differences from nec2c (dB, degrees, % of
|Zin|).

    tools/ground_study.py ARRMODEL ARRDSIGN [--nec2c nec2c] [--heights 0.2,0.25,...]
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import accuracy  # noqa: E402

GROUNDS = {"average": (0.005, 13), "poor": (0.001, 5), "very good": (0.03, 20)}
CASES = [(1, 14.15), (1, 50.1), (6, 144.5)]


def moment(args, cwd, model):
    out = subprocess.run([args.arrmodel, "report", "A.DAT", "--format", "json", "--ground-model", model],
                         cwd=cwd, capture_output=True, text=True, check=True).stdout
    r = json.loads(out)
    return complex(r["impedance"]["r_ohm"], r["impedance"]["x_ohm"]), r["max_gain_dbi"], r["takeoff_deg"]


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("arrmodel")
    p.add_argument("arrdsign")
    p.add_argument("--nec2c", default="nec2c")
    p.add_argument("--heights", default="0.2,0.25,0.3,0.375,0.5,0.75,1")
    args = p.parse_args()
    args.arrmodel, args.arrdsign = os.path.abspath(args.arrmodel), os.path.abspath(args.arrdsign)
    print("| design | MHz | ground | height (wl) | nec2c GN 2: gain dBi, take-off deg | exact: gain, take-off, Zin "
          "| reflection: gain, take-off, Zin |")
    print("|---|---|---|---|---|---|---|")
    with tempfile.TemporaryDirectory() as cwd:
        for design, mhz in CASES:
            wavelength = 299.792458 / mhz
            for name, (sigma, epsr) in GROUNDS.items():
                for h in [float(x) for x in args.heights.split(",")]:
                    subprocess.run([args.arrdsign, "write", "--design", str(design), "--frequency", str(mhz),
                                    "--ground", "%g,%g,%.6f" % (sigma, epsr, h * wavelength), "A.DAT"],
                                   cwd=cwd, capture_output=True, check=True)
                    deck = subprocess.run([args.arrmodel, "nec", "A.DAT", "--ground-model", "sommerfeld", "--quiet"],
                                          cwd=cwd, capture_output=True, text=True, check=True).stdout
                    # The elevation cut in steps of 0.01 degree, for the low
                    # lobes of high arrays (the deck's own cut has 1 degree).
                    deck = "\n".join("RP 0 18001 1 1000 -90 90 0.01 0" if l.startswith("RP 0 181 ") else l
                                      for l in deck.split("\n"))
                    impedances, patterns = accuracy.run_nec2c(args, cwd, deck)
                    if not impedances or not patterns or not patterns[0]:
                        print("| %d | %g | %s | %g | no result | | |" % (design, mhz, name, h))
                        continue
                    z = impedances[0]
                    theta, _, gain = max(patterns[0], key=lambda t: t[2])
                    takeoff = 90 - abs(theta)  # theta from the zenith
                    cells = []
                    for model in ("sommerfeld", "reflection"):
                        zm, gm, tm = moment(args, cwd, model)
                        cells.append("%+.2f dB, %+.2f deg, %.1f %%" % (gm - gain, tm - takeoff, abs(zm - z) / abs(z) * 100))
                    print("| %d | %g | %s | %g | %.2f, %.2f | %s | %s |" % (design, mhz, name, h, gain, takeoff, cells[0],
                                                                          cells[1]))
                    sys.stdout.flush()


if __name__ == "__main__":
    main()
