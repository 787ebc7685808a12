#!/usr/bin/python3
"""Writes examples/demo.dxf with ezdxf, so the demo opens a drawing that
another DXF library wrote: a few lines on two layers, one of them carrying
XData of a registered application; the block DOOR (make-demo-params.scr makes
it dynamic), the block FRAME holding a DOOR, and a reference of each in model
space. The lines come first so that their handles stay as the demo names them."""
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

doc.layers.add("DOORS", color=3)
door = doc.blocks.new("DOOR", base_point=(0, 0))
leaf = [(0, 0), (80, 0), (80, 4), (0, 4)]
for start, end in zip(leaf, leaf[1:] + leaf[:1]):
    door.add_line(start, end)
door.add_line((0, 4), (0, 84))  # where the leaf swings to
frame = doc.blocks.new("FRAME", base_point=(0, 0))
frame.add_line((0, 0), (0, 10))
frame.add_line((90, 0), (90, 10))
frame.add_blockref("DOOR", (5, 0))
msp.add_blockref("DOOR", (40, 0), dxfattribs={"layer": "DOORS"})
msp.add_blockref("FRAME", (250, 0), dxfattribs={"layer": "DOORS"})

doc.saveas(out)
