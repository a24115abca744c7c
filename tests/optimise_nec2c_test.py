#!/usr/bin/env python3
"""An optimised array checked in nec2c: `arrmodel optimise` (moment model,
default segmentation) from a stock design, then nec2c running the `nec`
deck of the array it wrote at every band frequency.

The builder's goals: --vary lengths,positions --keep-boom --z0 50
--max-swr 1.5 --min-fb 20, the worst-band gain maximised, 5000
evaluations, seed 1.  nec2c must find SWR at most 1.6 and F/B at least
19 dB at every band frequency, and a gain at the centre of the band at
least the one it finds for the stock design there (design 11 at 432 MHz:
less by at most 0.3 dB: with 42 parameters 5,000 evaluations do not
always find the best match, and matching 20 ohm to 50 ohm over the band
costs gain; seeds 1 to 3 end at 17.56 to 17.93 dBi against the stock
design's 17.79).

Usage: optimise_nec2c_test.py ARRMODEL ARRDSIGN DATA_DIR CASE
CASE: d1-145 (design 1, 145 MHz, free space, 144 to 146 MHz), d1-28-ground
(design 1, 28.5 MHz, 10 m over average ground, 28 to 29 MHz) or d11-432
(design 11, 432 MHz, free space, 430 to 440 MHz).
Exit status 77 (skipped) without nec2c.
"""

import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import optimise_check  # noqa: E402

CASES = {
    "d1-145": (["--design", "1", "--frequency", "145"], "144:146:5", 0.0),
    "d1-28-ground": (["--design", "1", "--frequency", "28.5", "--ground", "0.005,13,10"], "28:29:5", 0.0),
    "d11-432": (["--design", "11", "--frequency", "432"], "430:440:5", 0.3),
}
MAX_SWR, MIN_FB = 1.6, 19.0


class Args:
    z0 = 50.0
    segments = None
    nec2c = "nec2c"


def main():
    arrmodel, arrdsign, data = (os.path.abspath(a) for a in sys.argv[1:4])
    design, band_text, gain_loss = CASES[sys.argv[4]]
    if shutil.which("nec2c") is None:
        print("nec2c not found: skipped")
        return 77
    f1, f2, n = band_text.split(":")
    band = [float(f1) + (float(f2) - float(f1)) * k / (int(n) - 1) for k in range(int(n))]
    centre = band[len(band) // 2]
    args = Args()
    args.arrmodel = arrmodel
    failures = 0
    with tempfile.TemporaryDirectory(prefix="optnec-") as work:
        for f in ("GAUSS32.DAT", "HDWRE.CFG", "CHECKMOD.TXT"):
            shutil.copy(os.path.join(data, f), work)
        optimise_check.run([arrdsign, "write"] + design + ["START.DAT"], work)
        optimise_check.run([arrmodel, "optimise", "START.DAT", "--out", "BEST.DAT", "--band", band_text,
                            "--vary", "lengths,positions", "--keep-boom", "--z0", "50", "--max-swr", "1.5",
                            "--min-fb", "20", "--objective", "worst-gain", "--evaluations", "5000", "--seed", "1",
                            "--quiet"], work)
        with tempfile.TemporaryDirectory(prefix="optnec-deck-") as decks:
            _, _, start_gain, _ = optimise_check.nec_figures(args, decks, os.path.join(work, "START.DAT"), centre)
            for mhz in band:
                zin, swr, gain, fb = optimise_check.nec_figures(args, decks, os.path.join(work, "BEST.DAT"), mhz)
                good = swr <= MAX_SWR and fb >= MIN_FB and (mhz != centre or gain >= start_gain - gain_loss)
                failures += not good
                print("%g MHz: nec2c Zin %.2f%+.2fj, SWR %.3f (at most %g), F/B %.2f dB (at least %g), gain %.2f dBi%s %s"
                      % (mhz, zin.real, zin.imag, swr, MAX_SWR, fb, MIN_FB, gain,
                         " (stock design %.2f)" % start_gain if mhz == centre else "", "ok" if good else "FAIL"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
