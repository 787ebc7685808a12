#!/usr/bin/python3
"""Opening the workbook benchmark's workbook (bench/workbook_fixture.h: 1,000
rows x 100 columns of numbers and texts under a few formats) with our reader,
with openpyxl, and with the streaming reference (workbook_probe reference: the
sheet part inflated and passed over once, numbers parsed, nothing checked or
kept), all in one run; prints the times, the peak memory (RSS high-water of a
process that only opens the file) and their ratios, and the aims beside them.

    bench/compare_workbook.py [--build build/bench] [--runs 10]

Times are the best of --runs opens within one process (best of 3 for
openpyxl); freeing the workbook counts. Sizes 1x to 8x the fixture show how
the costs grow; memory is also measured at 1,000,000 cells."""
import argparse
import os
import pathlib
import subprocess
import sys
import tempfile

OPENPYXL_TIME = """import sys, time, openpyxl
best = None
for _ in range(3):
    t = time.perf_counter(); openpyxl.load_workbook(sys.argv[1]); t = time.perf_counter() - t
    best = t if best is None or t < best else best
print(best)"""
OPENPYXL_LOAD = "import sys, openpyxl; openpyxl.load_workbook(sys.argv[1])"


def peak_rss_mb(command):
    """The peak resident memory of the command's process, in MB."""
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"failed: {' '.join(command)}")
    return usage.ru_maxrss / 1024


def seconds(command):
    return float(subprocess.run(command, check=True, capture_output=True, text=True).stdout.split()[0])


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=str(pathlib.Path(__file__).resolve().parent.parent / "build" / "bench"))
    parser.add_argument("--runs", type=int, default=10)
    args = parser.parse_args()
    probe = str(pathlib.Path(args.build) / "bin" / "workbook_probe")
    python = "/usr/bin/python3"
    with tempfile.TemporaryDirectory(prefix="cb-compare-") as folder:
        def fixture(rows):
            path = os.path.join(folder, f"cells-{rows}.xlsx")
            if not os.path.exists(path):
                subprocess.run([probe, "make", path, str(rows), "100"], check=True)
            return path

        print("cells      ours ms   reference ms  ours/reference  ours per cell")
        times = {}
        for factor in (1, 2, 4, 8):
            path = fixture(1000 * factor)
            ours = seconds([probe, "open", path, str(args.runs)])
            reference = seconds([probe, "reference", path, str(args.runs)])
            times[factor] = ours
            print(f"{factor * 100000:>9,}  {ours * 1e3:8.2f}  {reference * 1e3:12.2f}  {ours / reference:14.2f}"
                  f"  {ours / (factor * 100000) * 1e9:10.1f} ns")
        path = fixture(1000)
        ours = seconds([probe, "open", path, str(args.runs)])
        reference = seconds([probe, "reference", path, str(args.runs)])
        theirs = seconds([python, "-c", OPENPYXL_TIME, path])
        print(f"\n100,000 cells: ours {ours * 1e3:.2f} ms, openpyxl {theirs * 1e3:.1f} ms, reference {reference * 1e3:.2f} ms")
        print(f"  openpyxl/ours {theirs / ours:.1f} (aim at least 40)")
        print(f"  ours/reference {ours / reference:.2f} (aim at most 1.5)")
        print(f"  8x the cells cost {times[8] / times[1]:.2f} times as long (linear: 8)")

        print("\npeak memory    ours MB  openpyxl MB  ours/openpyxl (aim at most 0.33)")
        for rows in (1000, 10000):
            path = fixture(rows)
            ours = peak_rss_mb([probe, "open", path, "1"])
            theirs = peak_rss_mb([python, "-c", OPENPYXL_LOAD, path])
            print(f"{rows * 100:>11,}  {ours:9.1f}  {theirs:11.1f}  {ours / theirs:13.3f}")


if __name__ == "__main__":
    main()
