#!/usr/bin/env python3
"""The coupling of two half-wave dipoles over a real ground, exactly and by
reflection coefficients, in the moment model and in nec2c.

Two 0.48-wavelength dipoles 1 cm thick at 146 MHz over average ground
(0.005 S/m, 13), S wavelengths apart along the boom and H wavelengths up:
element 2 fed, element 1 shorted.  For each spacing and height it prints the
ratio of the exact ground's I1/I2 to the reflection-coefficient ground's, in
the moment model (--ground-model sommerfeld against reflection) and in nec2c
(GN 2 against GN 0, on the decks `arrmodel nec` writes), and how far nec2c's
GN 0 stands from the moment model's reflection ground.  Each program is so
compared with itself: what their kernels and meshes differ by in free space
drops out, and what is left is what each makes of the ground.

    tools/ground_coupling_study.py ARRMODEL [--spacings 0.3,1,2] [--heights 0.25,0.5,1] [--nec2c nec2c]

The exact ground's part should tend to 1 as the height grows (the
reflection-coefficient approximation holds high up) and move smoothly with
the height and the spacing.
"""
import argparse
import cmath
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import accuracy  # noqa: E402

MHZ = 146.0
WAVELENGTH = 299.792458 / MHZ


def array_text(spacing, height):
    return " %g, 0.005, 13, %.6f, 2\r\n 0, %.6f\r\n %.6f, %.6f\r\n 1, 1\r\n" % (
        MHZ, height * WAVELENGTH, spacing * WAVELENGTH, 0.48 * WAVELENGTH, 0.48 * WAVELENGTH)


def moment_ratio(arrmodel, cwd, ground_model):
    out = subprocess.run([arrmodel, "report", "TWO.DAT", "--format", "json", "--ground-model", ground_model],
                         cwd=cwd, capture_output=True, text=True, check=True).stdout
    c = {e["element"]: cmath.rect(e["magnitude_ma"], e["phase_deg"] * cmath.pi / 180)
         for e in json.loads(out)["currents"]}
    return c[1] / c[2]


def nec2c_ratio(args, cwd, ground_model):
    deck = subprocess.run([args.arrmodel, "nec", "TWO.DAT", "--ground-model", ground_model, "--quiet"],
                          cwd=cwd, capture_output=True, text=True, check=True).stdout
    accuracy.run_nec2c(args, cwd, deck)
    lines = open(os.path.join(cwd, "DECK.OUT")).read().splitlines()
    start = [k for k, l in enumerate(lines) if "CURRENTS AND LOCATION" in l][0] + 5
    rows = {}
    for line in lines[start:]:
        f = line.split()
        if len(f) < 10 or not f[0].isdigit():
            if rows:
                break
            continue
        # The segment nearest the centre of each wire (x along the wire).
        rows.setdefault(int(f[1]), []).append((abs(float(f[2])), complex(float(f[6]), float(f[7]))))
    centre = [min(rows[t])[1] for t in sorted(rows)]
    return centre[0] / centre[1]


def polar_text(z):
    return "%.4f %+6.2f deg" % (abs(z), cmath.phase(z) * 180 / cmath.pi)


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("arrmodel")
    p.add_argument("--spacings", default="0.3,0.6,1,2")
    p.add_argument("--heights", default="0.25,0.3,0.375,0.5,1")
    p.add_argument("--nec2c", default="nec2c")
    args = p.parse_args()
    args.arrmodel = os.path.abspath(args.arrmodel)
    print("| spacing (wl) | height (wl) | moment: exact / reflection | nec2c: GN 2 / GN 0 | nec2c GN 0 / moment reflection |")
    print("|---|---|---|---|---|")
    with tempfile.TemporaryDirectory() as cwd:
        for s in [float(x) for x in args.spacings.split(",")]:
            for h in [float(x) for x in args.heights.split(",")]:
                with open(os.path.join(cwd, "TWO.DAT"), "w", newline="") as f:
                    f.write(array_text(s, h))
                exact, refl = moment_ratio(args.arrmodel, cwd, "sommerfeld"), moment_ratio(args.arrmodel, cwd, "reflection")
                gn2, gn0 = nec2c_ratio(args, cwd, "sommerfeld"), nec2c_ratio(args, cwd, "reflection")
                print("| %g | %g | %s | %s | %s |" % (s, h, polar_text(exact / refl), polar_text(gn2 / gn0),
                                                        polar_text(gn0 / refl)))
                sys.stdout.flush()


if __name__ == "__main__":
    main()
