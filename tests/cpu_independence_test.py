#!/usr/bin/env python3
"""The interactive program's model gives the same bits on every x86-64 CPU.

The same binaries run three ways: on this CPU, on this CPU with the C
library's CPU dispatch pinned to the x86-64 baseline (GLIBC_TUNABLES), and
on an emulated baseline CPU (qemu-x86_64 -cpu qemu64), whose x87 unit is
QEMU's software one instead of this CPU's microcode.  Compared byte for
byte, with nothing stored from an earlier run:
- the digests of the model's elementary functions (elementary_digest);
- for YAGI12.DAT, stock designs written by arrdsign and random arrays over
  free space and real ground: `arrmodel report --model emf` as JSON (every
  figure to 17 digits), its curve files and its PNG plots;
- the self-checks (`arrmodel check`).

The x87 unit's fpatan and fyl2x (behind the C library's atanl and log10l)
differ in the last bit between makes of CPU and from QEMU's emulation for
about 2 % of arguments; the model takes its arctangent and logarithm from
base/numeric.h instead, and this test fails if any of them leaks back.

Usage: cpu_independence_test.py ARRMODEL ARRDSIGN ELEMENTARY_DIGEST DATA_DIR
Exit status 77 (skipped) without qemu-x86_64.
"""

import os
import random
import shutil
import subprocess
import sys
import tempfile

BASELINE_TUNABLES = "glibc.cpu.hwcaps=-AVX512F,-AVX512VL,-AVX512BW,-AVX512DQ,-AVX2,-FMA,-FMA4,-AVX,-SSE4_2,-SSE4_1,-SSSE3"


def random_arrays(count):
    """Array files in the reader's ranges: 1 to 12 elements 0.05 to 0.4
    wavelength apart, 0.35 to 0.6 wavelength long, 0.25 to 3 wavelengths up,
    a quarter of them in free space."""
    rng = random.Random(20270101)
    out = []
    for _ in range(count):
        f = rng.uniform(1.8, 450)
        lam = 299.8 / f
        n = rng.randint(1, 12)
        pos, y = 0.0, []
        for _ in range(n):
            y.append(pos)
            pos += lam * rng.uniform(0.05, 0.4)
        lengths = [lam * rng.uniform(0.35, 0.6) for _ in range(n)]
        dia = [rng.uniform(0.1, 5) for _ in range(n)]
        free = rng.random() < 0.25
        sigma, eps = (0, 1) if free else (rng.uniform(0.0005, 0.05), rng.uniform(2, 80))
        h = lam * rng.uniform(0.25, 3)
        lines = [f"{f:.6f}, {sigma:.6f}, {eps:.4f}, {h:.5f}, {n}",
                 ", ".join(f"{v:.6f}" for v in y),
                 ", ".join(f"{v:.6f}" for v in lengths),
                 ", ".join(f"{v:.4f}" for v in dia)]
        out.append("\n".join(lines) + "\n")
    return out


def run_all(prefix, env, arrmodel, digest, work, arrays):
    """Runs every case with the command prefix; returns {name: bytes}."""
    results = {}
    p = subprocess.run(prefix + [digest], capture_output=True, env=env, check=True)
    results["digests"] = p.stdout
    p = subprocess.run(prefix + [arrmodel, "check"], capture_output=True, env=env, cwd=work)
    results["check"] = p.stdout + p.stderr + bytes([p.returncode])
    for name in arrays:
        out_dir = os.path.join(work, "out-" + name)
        if os.path.exists(out_dir):
            shutil.rmtree(out_dir)
        os.mkdir(out_dir)
        p = subprocess.run(prefix + [arrmodel, "report", name, "--model", "emf", "--format", "json",
                                     "--files", "--plots", "--out-dir", out_dir, "--threads", "3"],
                           capture_output=True, env=env, cwd=work)
        results[name] = p.stdout + p.stderr + bytes([p.returncode])
        for f in sorted(os.listdir(out_dir)):
            with open(os.path.join(out_dir, f), "rb") as fh:
                results[name + "/" + f] = fh.read()
    return results


def main():
    arrmodel, arrdsign, digest, data = sys.argv[1:5]
    qemu = shutil.which("qemu-x86_64")
    if not qemu:
        print("skipped: no qemu-x86_64 (Debian package qemu-user)")
        return 77
    work = tempfile.mkdtemp(prefix="cpuind-")
    try:
        for f in os.listdir(data):
            shutil.copy(os.path.join(data, f), work)
        arrays = ["YAGI12.DAT"]
        for design, mhz, ground in [(1, "14.15", "0.005,13,12"), (6, "144.5", "0.03,20,4"), (11, "432", "0,1,3")]:
            name = f"D{design}.DAT"
            subprocess.run([arrdsign, "write", "--design", str(design), "--frequency", mhz, "--ground", ground,
                            name], cwd=work, check=True, capture_output=True)
            arrays.append(name)
        for i, text in enumerate(random_arrays(16)):
            name = f"R{i}.DAT"
            with open(os.path.join(work, name), "w") as fh:
                fh.write(text)
            arrays.append(name)

        env = dict(os.environ)
        env.pop("GLIBC_TUNABLES", None)
        pinned = dict(env, GLIBC_TUNABLES=BASELINE_TUNABLES)
        ways = [("this CPU", [], env),
                ("this CPU, baseline dispatch", [], pinned),
                ("emulated baseline CPU", [qemu, "-cpu", "qemu64"], pinned)]
        first_name, first, _ = ways[0][0], run_all(ways[0][1], ways[0][2], arrmodel, digest, work, arrays), None
        failures = 0
        for label, prefix, e in ways[1:]:
            other = run_all(prefix, e, arrmodel, digest, work, arrays)
            for key in sorted(set(first) | set(other)):
                if first.get(key) != other.get(key):
                    failures += 1
                    print(f"differs between {first_name} and {label}: {key}")
        print(f"{len(first)} outputs compared three ways, {failures} differences")
        return 1 if failures else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
