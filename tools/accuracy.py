#!/usr/bin/env python3
"""How far the two models stand from NEC-2 and from measurement.

Builds the six Yagi-Uda arrays whose gains were measured at the National
Bureau of Standards ("Yagi Antenna Design", NBS Technical Note 688,
December 1976) as array files, analyses each with
`arrmodel report --format json` under both models (`--model moment` and
`--model emf`), exports it with `arrmodel nec`, runs nec2c on the deck, and
prints one Markdown table: the maximum gains of the two models, nec2c's and
the measured one, in dBd, with their differences, and the input impedances.
A second table does the same (without a measurement, with the front-to-back
ratios) for the stock designs of `arrdsign write` and the delivered
YAGI12.DAT.

The NBS arrays (from the note's table of optimised lengths): 400 MHz, free
space, every element 0.0085 wavelengths thick, the reflector 0.482
wavelengths long (0.475 for the 4.2-wavelength boom) and 0.2 wavelengths
behind the driven element, the directors from 0.2 wavelengths ahead of the
driven element at the spacing given.  The measured driven element was a
folded dipole of unstated length; here it is a straight dipole whose length
the script trims, with the moment model, until its input reactance is zero
(to within 0.5 ohm).  The induced-EMF model and nec2c get the very same
lengths.  The 0.4-wavelength array
is run twice: with the published director (.424, probably a misprint) and
with the .443 it most likely stands for.

Gains in dBd are dBi - 2.15.  Python 3 standard library only.

Usage: tools/accuracy.py [--arrmodel PATH] [--arrdsign PATH] [--nec2c PATH]
                         [--segments K] [--data DIR]
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

FREQUENCY_MHZ = 400.0
# The model's speed of light in m*MHz (the 32-bit float nearest to 299.8).
WAVELENGTH_M = 299.79998779296875 / FREQUENCY_MHZ
DIAMETER_WL = 0.0085
DBI_PER_DBD = 2.15

# boom (wavelengths), director spacing, director lengths, measured gain (dBd).
NBS_ARRAYS = [
    ("0.4", 0.20, [.424], 7.1),
    ("0.4 (D1 .443)", 0.20, [.443], 7.1),
    ("0.8", 0.20, [.428, .424, .428], 9.2),
    ("1.2", 0.25, [.428, .420, .420, .428], 10.2),
    ("2.2", 0.20, [.432, .415, .407, .398, .390, .390, .390, .390, .398, .407], 12.25),
    ("3.2", 0.20, [.428, .420, .407, .398, .394, .390] + [.386] * 9, 13.4),
    ("4.2", 0.308, [.424, .424, .420, .407, .403, .398, .394] + [.390] * 6, 14.2),
]


def fail(message):
    print("Error: " + message, file=sys.stderr)
    sys.exit(1)


def run(command, cwd):
    try:
        done = subprocess.run(command, cwd=cwd, capture_output=True, text=True, timeout=600)
    except (OSError, subprocess.TimeoutExpired) as e:
        fail("%s: %s" % (command[0], e))
    if done.returncode != 0:
        fail("%s failed (status %d): %s" % (" ".join(command), done.returncode, done.stderr.strip()))
    return done.stdout


def write_array_file(path, positions, lengths, diameter_cm, height=10.0):
    """An array file in free space (conductivity 0, dielectric constant 1):
    four CR LF lines, every number written so it reads back exactly."""
    def line(values):
        return " " + ", ".join(repr(float(v)) for v in values) + "\r\n"
    with open(path, "w", newline="") as f:
        f.write(line([FREQUENCY_MHZ, 0, 1, height, len(positions)]))
        f.write(line(positions))
        f.write(line(lengths))
        f.write(line([diameter_cm] * len(positions)))


def segment_options(segments):
    """--segments K, or nothing for the programs' default (the moment
    model's, which is also that of the `nec` deck)."""
    return ["--segments", str(segments)] if segments else []


def report(tool, cwd, name, model="moment", segments=None):
    command = [tool, "report", name, "--format", "json", "--model", model]
    if model == "moment":
        command += segment_options(segments)
    return json.loads(run(command, cwd))


def read_nec2c_output(path):
    """The input impedances (one per frequency, in order) and the pattern
    blocks (lists of (theta, phi, total gain dBi)) of an nec2c output."""
    with open(path) as f:
        lines = f.read().splitlines()
    impedances, patterns = [], []
    i = 0
    while i < len(lines):
        if "ANTENNA INPUT PARAMETERS" in lines[i]:
            fields = lines[i + 3].split()
            impedances.append(complex(float(fields[6]), float(fields[7])))
        elif "RADIATION PATTERNS" in lines[i]:
            while i < len(lines) and "DEGREES" not in lines[i]:
                i += 1
            i += 1
            block = []
            while i < len(lines):
                fields = lines[i].split()
                try:
                    block.append((float(fields[0]), float(fields[1]), float(fields[4])))
                except (IndexError, ValueError):
                    break
                i += 1
            patterns.append(block)
            continue
        i += 1
    return impedances, patterns


def run_nec2c(args, cwd, deck):
    """nec2c on a deck (text); its impedances and pattern blocks."""
    with open(os.path.join(cwd, "DECK.NEC"), "w") as f:
        f.write(deck)
    run([args.nec2c, "-i", "DECK.NEC", "-o", "DECK.OUT"], cwd)
    return read_nec2c_output(os.path.join(cwd, "DECK.OUT"))


def nec2c_figures(args, cwd, name):
    """nec2c's input impedance, the largest gain (dBi) of the deck's first
    pattern (the elevation cut at azimuth 0) and its front-to-back ratio
    (dB) in the second (the azimuth cut at the take-off angle, the front at
    phi 90 degrees)."""
    deck = run([args.arrmodel, "nec", name] + segment_options(args.segments), cwd)
    impedances, patterns = run_nec2c(args, cwd, deck)
    if not impedances or len(patterns) < 2 or not patterns[0]:
        fail("nec2c gave no input impedance or pattern for " + name)
    gain = max(g for _, _, g in patterns[0])
    by_phi = {round(phi): g for _, phi, g in patterns[1]}
    return impedances[0], gain, by_phi[90] - by_phi[270]


def nbs_array(directors, spacing, reflector):
    """Positions and lengths (metres) of an NBS array with the driven element
    still to be trimmed (its length left as None)."""
    positions = [0.0, 0.2] + [0.4 + k * spacing for k in range(len(directors))]
    lengths = [reflector, None] + list(directors)
    return [p * WAVELENGTH_M for p in positions], [l * WAVELENGTH_M if l else None for l in lengths]


def nbs_arrays():
    """(boom label, positions, lengths, measured dBd) of every NBS array,
    the driven element's length None."""
    for boom, spacing, directors, measured in NBS_ARRAYS:
        reflector = 0.475 if boom == "4.2" else 0.482
        positions, lengths = nbs_array(directors, spacing, reflector)
        yield boom, positions, lengths, measured


def trim_driven_element(args, cwd, name, positions, lengths, diameter_cm):
    """Secant search on the driven element's length for zero input
    reactance in the moment model; leaves the trimmed array in the file and
    returns its length and the moment model's report of it."""
    def reactance(length):
        trial = list(lengths)
        trial[1] = length
        write_array_file(os.path.join(cwd, name), positions, trial, diameter_cm)
        r = report(args.arrmodel, cwd, name, "moment", args.segments)
        return r["impedance"]["x_ohm"], r

    a, b = 0.46 * WAVELENGTH_M, 0.48 * WAVELENGTH_M
    xa, _ = reactance(a)
    xb, r = reactance(b)
    for _ in range(20):
        if abs(xb) < 0.5 or xb == xa:
            break
        a, b, xa = b, b - xb * (b - a) / (xb - xa), xb
        xb, r = reactance(b)
    return b, r


def row(cells):
    return "| " + " | ".join(cells) + " |"


def fmt(v, signed=False):
    return ("%+.2f" if signed else "%.2f") % v


def zfmt(z):
    return "%.1f %s j%.1f" % (z.real, "-" if z.imag < 0 else "+", abs(z.imag))


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--arrmodel", default=os.path.join(ROOT, "build", "arrmodel"))
    p.add_argument("--arrdsign", default=os.path.join(ROOT, "build", "arrdsign"))
    p.add_argument("--nec2c", default="nec2c")
    p.add_argument("--segments", type=int, default=None,
                   help="segments per element of the moment model and the decks (odd; default: the programs')")
    p.add_argument("--data", default=os.path.join(ROOT, "data"), help="folder of GAUSS32.DAT and the other data files")
    args = p.parse_args()
    for tool in (args.arrmodel, args.arrdsign):
        if not os.access(tool, os.X_OK):
            fail("no program " + tool + " (build first, or give its path)")
    if shutil.which(args.nec2c) is None:
        fail("nec2c not found (Debian package nec2c)")
    args.arrmodel = os.path.abspath(args.arrmodel)
    args.arrdsign = os.path.abspath(args.arrdsign)

    with tempfile.TemporaryDirectory(prefix="accuracy-") as work:
        for f in os.listdir(args.data):
            shutil.copy(os.path.join(args.data, f), work)
        diameter_cm = DIAMETER_WL * WAVELENGTH_M * 100
        # Without --segments both take the moment model's automatic counts, element by element.
        segmentation = "%d segments per element" % args.segments if args.segments else "automatic segments"
        print("NBS Technical Note 688 arrays, %g MHz, free space, %s (moment model, NEC)." %
              (FREQUENCY_MHZ, segmentation))
        print()
        print(row(["boom (λ)", "elements", "driven (λ)", "measured dBd", "emf dBd", "moment dBd", "nec2c dBd",
                   "emf − measured", "moment − measured", "nec2c − measured", "moment Zin (ohm)",
                   "nec2c Zin (ohm)"]))
        print(row(["---"] * 12))
        for boom, positions, lengths, measured in nbs_arrays():
            name = "NBS%s.DAT" % boom.split()[0].replace(".", "")
            driven, moment = trim_driven_element(args, work, name, positions, lengths, diameter_cm)
            emf = report(args.arrmodel, work, name, "emf")
            zin, nec_dbi, _ = nec2c_figures(args, work, name)
            nec = nec_dbi - DBI_PER_DBD
            mz = complex(moment["impedance"]["r_ohm"], moment["impedance"]["x_ohm"])
            print(row([boom, str(len(positions)), "%.4f" % (driven / WAVELENGTH_M), fmt(measured),
                       fmt(emf["max_gain_dbd"]), fmt(moment["max_gain_dbd"]), fmt(nec),
                       fmt(emf["max_gain_dbd"] - measured, True), fmt(moment["max_gain_dbd"] - measured, True),
                       fmt(nec - measured, True), zfmt(mz), zfmt(zin)]))

        print()
        print("Stock designs at %g MHz in free space, and the delivered YAGI12.DAT (146 MHz, over ground)." %
              FREQUENCY_MHZ)
        print()
        catalogue = {}
        for line in run([args.arrdsign, "list", "--frequency", "%g" % FREQUENCY_MHZ], work).splitlines():
            fields = line.split()
            if len(fields) == 5 and fields[0].isdigit():
                catalogue[int(fields[0])] = (fields[1], fields[2], float(fields[4]))
        print(row(["array", "elements", "boom (λ)", "emf dBd", "moment dBd", "nec2c dBd", "emf F/B dB",
                   "moment F/B dB", "nec2c F/B dB", "emf Zin (ohm)", "moment Zin (ohm)", "nec2c Zin (ohm)"]))
        print(row(["---"] * 12))
        arrays = []
        for d in sorted(catalogue):
            name = "STOCK%02d.DAT" % d
            run([args.arrdsign, "write", "--design", str(d), "--frequency", "%g" % FREQUENCY_MHZ, name], work)
            elements, boom, _ = catalogue[d]
            arrays.append(("design %d" % d, name, elements, boom))
        arrays.append(("YAGI12.DAT", "YAGI12.DAT", "12", ""))
        for label, name, elements, boom in arrays:
            emf = report(args.arrmodel, work, name, "emf")
            moment = report(args.arrmodel, work, name, "moment", args.segments)
            zin, nec_dbi, nec_fb = nec2c_figures(args, work, name)
            cells = [label, elements, boom]
            cells += [fmt(emf["max_gain_dbd"]), fmt(moment["max_gain_dbd"]), fmt(nec_dbi - DBI_PER_DBD)]
            cells += [fmt(emf["front_to_back_db"]), fmt(moment["front_to_back_db"]), fmt(nec_fb)]
            cells += [zfmt(complex(r["impedance"]["r_ohm"], r["impedance"]["x_ohm"])) for r in (emf, moment)]
            cells.append(zfmt(zin))
            print(row(cells))


if __name__ == "__main__":
    main()
