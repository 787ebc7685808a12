#!/usr/bin/python3
"""Writes blocks.dxf with ezdxf, another library than ours: the block DOOR (two
lines from its origin), the block FRAME holding a DOOR rotated a quarter turn
and a line, and in model space a FRAME with an attribute."""
import pathlib

import ezdxf

here = pathlib.Path(__file__).parent
doc = ezdxf.new("R2018")
door = doc.blocks.new("DOOR", base_point=(0, 0))
door.add_line((0, 0), (1, 0))
door.add_line((1, 0), (1, 2))
frame = doc.blocks.new("FRAME")
frame.add_blockref("DOOR", (5, 0), dxfattribs={"rotation": 90})
frame.add_line((0, 0), (5, 0))
frame.add_attdef("NUMBER", (0, 1))
ref = doc.modelspace().add_blockref("FRAME", (20, 20))
ref.add_attrib("NUMBER", "D-12", (20, 21))
doc.saveas(here / "blocks.dxf")
