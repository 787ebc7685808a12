# Writes a DXF R2018 drawing with another library (ezdxf): lines on two
# layers, a registered application and extended data of the kinds the module
# uses. Prints the drawing's facts for the reader to match.
import sys

import ezdxf

from facts import print_facts

doc = ezdxf.new("R2018")
doc.layers.add("Walls", color=1)
doc.layers.add("Doors \u00e9", color=3)
doc.appids.add("CELLBRIDGE")
msp = doc.modelspace()
a = msp.add_line((0, 0, 0), (10, 0, 0), dxfattribs={"layer": "Walls"})
b = msp.add_line((1.5, 2.25, 0), (3, 4, 5), dxfattribs={"layer": "Doors \u00e9"})
msp.add_line((-1, -1, 0), (1, 1, 0))
a.set_xdata("CELLBRIDGE", [
    (1000, "Sizes.xlsx!B2 \u00e9"),
    (1002, "{"),
    (1070, 42),
    (1040, 2.5),
    (1005, b.dxf.handle),
    (1002, "}"),
    (1010, (1.0, 2.0, 3.0)),
])
doc.saveas(sys.argv[1])
print_facts(doc)
