#!/usr/bin/python3
"""Writes examples/demo.dxf with ezdxf, so the demo opens a drawing that
another DXF library wrote: a few lines on two layers, one of them carrying
XData of a registered application."""
import pathlib
import sys

import ezdxf

out = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).with_name("demo.dxf"))
doc = ezdxf.new("R2018")
doc.header["$INSUNITS"] = 4  # millimetres
doc.layers.add("FRAME", color=7)
doc.layers.add("AXES", color=1)
doc.appids.add("NORVALE_DEMO")

msp = doc.modelspace()
corners = [(0, 0), (400, 0), (400, 250), (0, 250)]
for start, end in zip(corners, corners[1:] + corners[:1]):
    msp.add_line(start, end, dxfattribs={"layer": "FRAME"})
axis = msp.add_line((200, -20), (200, 270), dxfattribs={"layer": "AXES"})
axis.set_xdata("NORVALE_DEMO", [(1000, "centre axis"), (1000, "width 400")])
msp.add_line((-20, 125), (420, 125), dxfattribs={"layer": "AXES"})

doc.saveas(out)
