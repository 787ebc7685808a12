#!/usr/bin/python3
"""Writes the sessions' drawings with ezdxf, another library than ours:
lines.dxf holds two lines on layer 0, one of them with XData of a registered
application, and one line on the locked layer LOCKED.

params.dxf is not made here: cadconsole saved its parameters, and their
descriptions, value types and a constraint group were written in by hand.

dynblocks.dxf is not made here either: a one-off C++ program linked against
our libraries defined the dynamic block Door (Distance1, Angle1, Flip state1,
Visibility1 and the read-only Origin) with sim::acad::defineDynamicBlock, put a
reference of the ordinary block Plain and then one of Door in model space, and
wrote the drawing with dxf::writeDrawing. cadconsole's -DYNBLOCK now defines
such properties from a script (sessions/dynblock.scr does it on blocks.dxf),
but the file is kept as that program wrote it: the dynprop sessions name its
references by the handles it gave them, which a drawing redrawn here would not
have, and cadconsole cannot draw blocks itself."""
import pathlib

import ezdxf

here = pathlib.Path(__file__).parent
doc = ezdxf.new("R2018")
doc.layers.add("LOCKED").lock()
doc.appids.add("CONSOLE_TEST")
msp = doc.modelspace()
first = msp.add_line((0, 0), (100, 0))
first.set_xdata("CONSOLE_TEST", [(1000, "first line"), (1000, "Ø 12 – Größe"), (1070, 7), (1040, 2.5)])
msp.add_line((0, 0), (0, 50))
msp.add_line((10, 10), (90, 10), dxfattribs={"layer": "LOCKED"})
doc.saveas(here / "lines.dxf")
