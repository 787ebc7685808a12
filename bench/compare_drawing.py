#!/usr/bin/python3
"""The DXF round trip (open + save) of a realistic drawing, ours against ezdxf
and against a lean reference, in one run, and how ours grows with the drawing.

    bench/compare_drawing.py [--bin build/bench/bin] [--runs 15] [--scales 1,2,4,8]

The fixture: ezdxf writes the geometry (12,000 entities in model space at 1x:
lines with extended data of two applications, circles, block references of
three blocks, on 24 layers), then drawing_roundtrip --decorate adds what a
drawing of ours holds beyond it (a table of parameter values, 40 parameters
depending on each other, each linked to its cell) and saves it: the file
every program then opens and saves.

- ezdxf: readfile + saveas timed in this Python process, best of 3.
- ours: drawing_roundtrip IN OUT, the whole process timed from here
  (start, read, save with its flush and rename, end), best of --runs.
- lean: dxf_lean IN OUT, the least work a round trip can do (read, split into
  tags, parse the numbers, write them back, saved the same way), timed alike.

Prints the times and the ratios ezdxf/ours (the aim: at least 50) and
ours/lean, then ours at each scale per entity against 1x (linear: near 1).
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time

import ezdxf

ENTITIES = 12000
LAYERS = 24


def make_geometry(path, entities):
    doc = ezdxf.new("R2018")
    for i in range(LAYERS):
        doc.layers.add("L%02d-%s" % (i, ("Walls", "Doors", "Survey", "Notes")[i % 4]), color=1 + i % 7)
    for app in ("BENCH", "SURVEY_TOOL"):
        doc.appids.add(app)
    blocks = []
    for name, size in (("DOOR", 0.9), ("WINDOW", 1.2), ("BOLT", 0.05)):
        block = doc.blocks.new(name)
        block.add_line((0, 0), (size, 0))
        block.add_line((size, 0), (size, 2 * size))
        block.add_circle((size / 2, size), size / 4)
        block.add_line((0, 2 * size), (0, 0))
        blocks.append(name)
    msp = doc.modelspace()
    for i in range(entities):
        layer = "L%02d-%s" % (i % LAYERS, ("Walls", "Doors", "Survey", "Notes")[i % LAYERS % 4])
        x, y = (i % 200) * 2.5, (i // 200) * 2.5
        kind = i % 4
        if kind < 2:
            line = msp.add_line((x, y, 0), (x + 1.75, y + 0.3125 * (i % 7), 0), dxfattribs={"layer": layer})
            line.set_xdata("BENCH", [(1000, "segment %d" % i), (1070, i % 100), (1040, i * 0.125)])
            if i % 10 == 0:
                line.set_xdata("SURVEY_TOOL", [(1000, "checked"), (1010, (x, y, 0.0))])
        elif kind == 2:
            msp.add_circle((x + 0.5, y + 0.5), 0.1 + (i % 13) * 0.05, dxfattribs={"layer": layer})
        else:
            msp.add_blockref(blocks[i % 3], (x, y), dxfattribs={
                "layer": layer, "rotation": (i * 15) % 360, "xscale": 1 + (i % 3) * 0.5, "yscale": 1 + (i % 3) * 0.5})
    doc.saveas(path)


def whole_process(command, runs):
    best = None
    for _ in range(runs):
        start = time.perf_counter()
        done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        seconds = time.perf_counter() - start
        if done.returncode != 0:
            sys.exit("%s failed: %s" % (" ".join(command), done.stderr.decode(errors="replace").strip()))
        best = seconds if best is None or seconds < best else best
    return best


def ezdxf_round_trip(path, out, runs=3):
    best = None
    for _ in range(runs):
        start = time.perf_counter()
        doc = ezdxf.readfile(path)
        doc.saveas(out)
        seconds = time.perf_counter() - start
        best = seconds if best is None or seconds < best else best
    return best


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin", default=os.path.join(os.path.dirname(__file__), "..", "build", "bench", "bin"))
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--scales", default="1,2,4,8")
    args = parser.parse_args()
    roundtrip = os.path.join(args.bin, "drawing_roundtrip")
    lean = os.path.join(args.bin, "dxf_lean")
    for program in (roundtrip, lean):
        if not os.access(program, os.X_OK):
            sys.exit("%s is missing: scripts/build bench" % program)
    scales = [int(s) for s in args.scales.split(",")]

    with tempfile.TemporaryDirectory(prefix="compare_drawing_") as folder:
        fixtures = {}
        for scale in sorted(set([1] + scales)):
            geometry = os.path.join(folder, "geometry%d.dxf" % scale)
            make_geometry(geometry, ENTITIES * scale)
            fixture = os.path.join(folder, "fixture%d.dxf" % scale)
            whole_process([roundtrip, "--decorate", geometry, fixture], 1)
            fixtures[scale] = fixture
        fixture = fixtures[1]
        out = os.path.join(folder, "out.dxf")
        size = os.path.getsize(fixture)
        print("fixture: %d entities in model space, %d tags, %.2f MB" % (
            ENTITIES, sum(1 for _ in open(fixture, "rb")) // 2, size / 1e6))

        theirs = ezdxf_round_trip(fixture, os.path.join(folder, "ezdxf.dxf"))
        ours = whole_process([roundtrip, fixture, out], args.runs)
        reference = whole_process([lean, fixture, os.path.join(folder, "lean.dxf")], args.runs)
        print("ezdxf readfile+saveas (in Python), best of 3: %9.1f ms" % (theirs * 1e3))
        print("ours, whole process, best of %2d:               %9.1f ms" % (args.runs, ours * 1e3))
        print("lean reference, whole process, best of %2d:     %9.1f ms" % (args.runs, reference * 1e3))
        print("ezdxf / ours: %.1fx (aim: at least 50x)" % (theirs / ours))
        print("ours / lean:  %.2fx" % (ours / reference))

        base = None
        print("ours by size (best of %d), time per entity against 1x:" % max(3, args.runs // 3))
        for scale in scales:
            seconds = whole_process([roundtrip, fixtures[scale], out], max(3, args.runs // 3))
            per_entity = seconds / (ENTITIES * scale)
            base = per_entity if scale == 1 or base is None else base
            print("  %dx %6d entities %9.1f ms  %.2f" % (scale, ENTITIES * scale, seconds * 1e3, per_entity / base))


if __name__ == "__main__":
    main()
