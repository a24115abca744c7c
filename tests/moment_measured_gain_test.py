#!/usr/bin/env python3
"""The moment model against the gains measured at the National Bureau of
Standards (NBS Technical Note 688, 1976; measured to +-0.5 dB): on every
array of the README's table, built as tools/accuracy.py builds it (the
driven element trimmed to zero input reactance with the moment model),
`arrmodel report --model moment` at its default segmentation gives a
maximum gain within 0.5 dB of the measured one.  Both readings of the short array's director (.424 as
printed, .443 as probably meant) are held to it.

Usage: moment_measured_gain_test.py ARRMODEL DATA_DIR
"""

import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import accuracy  # noqa: E402

TOLERANCE_DB = 0.5


def main():
    arrmodel, data = os.path.abspath(sys.argv[1]), sys.argv[2]

    class Args:
        pass

    args = Args()
    args.arrmodel, args.segments = arrmodel, None  # the moment model's default
    diameter_cm = accuracy.DIAMETER_WL * accuracy.WAVELENGTH_M * 100
    failures = 0
    with tempfile.TemporaryDirectory(prefix="nbs-") as work:
        for f in ("GAUSS32.DAT", "HDWRE.CFG", "CHECKMOD.TXT"):
            shutil.copy(os.path.join(data, f), work)
        for boom, positions, lengths, measured in accuracy.nbs_arrays():
            driven, r = accuracy.trim_driven_element(args, work, "NBS.DAT", positions, lengths, diameter_cm)
            gain = r["max_gain_dbd"]
            ok = r["model"] == "moment" and abs(r["impedance"]["x_ohm"]) < 0.5 and abs(gain - measured) <= TOLERANCE_DB
            failures += not ok
            print("%-14s %2d elements  driven %.4f wl  Zin %6.2f %+6.2fj  moment %6.2f dBd  measured %6.2f dBd  %+.2f %s" %
                  (boom, len(positions), driven / accuracy.WAVELENGTH_M, r["impedance"]["r_ohm"],
                   r["impedance"]["x_ohm"], gain, measured, gain - measured, "ok" if ok else "FAIL"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
