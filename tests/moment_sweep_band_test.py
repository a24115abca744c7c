#!/usr/bin/env python3
"""The 2:1 SWR band of `arrmodel sweep` (moment model) against nec2c's own
frequency sweep of the same deck.

Stock design 3 for 144.3 MHz in free space, Z0 50 ohms, 136 to 145.5 MHz in
steps of 0.25 MHz.  The deck is the one `arrmodel nec` writes at the same
segmentation, its FR card replaced by one of the same frequencies (and its
pattern cards by XQ: impedances only).  nec2c's band is found as the sweep
finds its own: the run of points below SWR 2 around the lowest SWR, each
edge interpolated linearly in SWR between the points around it.

nec2c runs with its extended thin-wire kernel (an EK card).  At the
default segmentation (no --segments: the moment model's graded meshes, 29
to 39 segments per element, whose counts the deck takes) each edge of the
moment model lies within 2 % of nec2c's band width of nec2c's edge (1.2 and
0.9 %; nec2c's own edges move by under 1 % of the band from these counts to
121 segments).  Forced equal segments (--segments 41) leave the tips of the
elements unresolved, and the moment model's band then stands some 9 % of
its width high: the case holds them to 10 %, to show what the graded mesh
is for.

Usage: moment_sweep_band_test.py ARRMODEL ARRDSIGN DATA_DIR
Exit status 77 (skipped) without nec2c.
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import accuracy  # noqa: E402

FROM_MHZ, TO_MHZ, STEP_MHZ = 136.0, 145.5, 0.25
Z0 = 50.0
LIMIT = 2.0
# segments per element (None: the default of both), largest allowed edge
# difference (fraction of nec2c's band)
CASES = [(None, 0.02), (41, 0.10)]


def swr(z):
    g = abs((z - Z0) / (z + Z0))
    return (1 + g) / (1 - g) if g < 1 else float("inf")


def band(freqs, swrs):
    """The band below LIMIT around the lowest SWR, edges interpolated
    linearly in SWR; None where an edge is open (the sweep's end)."""
    best = min(range(len(swrs)), key=lambda i: swrs[i])
    if swrs[best] >= LIMIT:
        return None
    lo = best
    while lo > 0 and swrs[lo - 1] < LIMIT:
        lo -= 1
    hi = best
    while hi < len(swrs) - 1 and swrs[hi + 1] < LIMIT:
        hi += 1
    if lo == 0 or hi == len(swrs) - 1:
        return None

    def cross(a, b):
        return freqs[a] + (freqs[b] - freqs[a]) * (LIMIT - swrs[a]) / (swrs[b] - swrs[a])

    return cross(lo - 1, lo), cross(hi, hi + 1)


def run(command, cwd):
    done = subprocess.run(command, cwd=cwd, capture_output=True, text=True, timeout=300)
    if done.returncode != 0:
        sys.exit("%s failed (status %d): %s" % (" ".join(command), done.returncode, done.stderr.strip()))
    return done.stdout


def main():
    arrmodel, arrdsign, data = (os.path.abspath(a) for a in sys.argv[1:4])
    nec2c = shutil.which("nec2c")
    if nec2c is None:
        print("nec2c not found: skipped")
        return 77
    points = int(round((TO_MHZ - FROM_MHZ) / STEP_MHZ)) + 1
    failures = 0
    with tempfile.TemporaryDirectory(prefix="sweepband-") as work:
        for f in ("GAUSS32.DAT", "HDWRE.CFG", "CHECKMOD.TXT"):
            shutil.copy(os.path.join(data, f), work)
        run([arrdsign, "write", "--design", "3", "--frequency", "144.3", "D3.DAT"], work)
        for segments, tolerance in CASES:
            option = ["--segments", str(segments)] if segments else []
            sweep = json.loads(run([arrmodel, "sweep", "D3.DAT", "--from", repr(FROM_MHZ), "--to", repr(TO_MHZ),
                                    "--step", repr(STEP_MHZ), "--z0", repr(Z0), "--format", "json", "--quiet"] + option,
                                   work))
            freqs = [p["frequency_mhz"] for p in sweep["points"]]
            deck = run([arrmodel, "nec", "D3.DAT"] + option, work)
            label = "%d" % segments if segments else "automatic"
            if not segments:
                # The defaults: the model's counts element by element (as its report gives them) and the
                # deck's must be one.
                counts = json.loads(run([arrmodel, "report", "D3.DAT", "--format", "json"], work))["segments"]
                in_deck = [int(c.split()[2]) for c in deck.splitlines() if c.startswith("GW ")]
                if in_deck != counts:
                    print("default segmentation: moment model %s, deck %s: FAIL" % (counts, in_deck))
                    failures += 1
                    continue
                label = "automatic (%d to %d)" % (min(counts), max(counts))
            cards = [c for c in deck.splitlines() if not c.startswith("RP")]
            cards = [("FR 0 %d 0 0 %r %r" % (points, FROM_MHZ, STEP_MHZ)) if c.startswith("FR") else c for c in cards]
            cards.insert(cards.index("EN"), "XQ")
            # nec2c with its extended thin-wire kernel (the reduced kernel parts from the answer on
            # segments a few radii long; the deck writes EK only below 8 radii).
            if "EK" not in [c.split()[0] for c in cards if c.split()]:
                cards.insert(next(i for i, c in enumerate(cards) if c.startswith("GE")) + 1, "EK")
            with open(os.path.join(work, "SWEEP.NEC"), "w") as f:
                f.write("\n".join(cards) + "\n")
            run([nec2c, "-iSWEEP.NEC", "-oSWEEP.OUT"], work)
            impedances, _ = accuracy.read_nec2c_output(os.path.join(work, "SWEEP.OUT"))
            with open(os.path.join(work, "SWEEP.OUT")) as f:
                found = re.findall(r"FREQUENCY\s*:\s*([0-9.E+-]+)\s*MHz", f.read(), re.IGNORECASE)
            nec_freqs = [float(m) for m in found]
            ok = (len(freqs) == points and len(impedances) == points and len(nec_freqs) == points and
                  all(abs(a - b) < 1e-4 for a, b in zip(freqs, nec_freqs)))
            mine = sweep["bandwidth_swr2_mhz"]
            nec = band(freqs, [swr(z) for z in impedances]) if ok else None
            if not ok or nec is None or mine is None or sweep["bandwidth_swr2_open"]:
                print("%s segments: no closed 2:1 band to compare (moment %s, nec2c %s, %d/%d/%d points)" %
                      (label, mine, nec, len(freqs), len(impedances), len(nec_freqs)))
                failures += 1
                continue
            width = nec[1] - nec[0]
            off = [(m - n) / width for m, n in zip(mine, nec)]
            good = all(abs(o) <= tolerance for o in off)
            failures += not good
            print("%s segments: moment %.4f to %.4f MHz, nec2c %.4f to %.4f MHz: edges %+.2f %%, %+.2f %% of the "
                  "band (at most %g %%) %s" % (label, mine[0], mine[1], nec[0], nec[1], 100 * off[0],
                                              100 * off[1], 100 * tolerance, "ok" if good else "FAIL"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
