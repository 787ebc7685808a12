# Writes the fixture data/viewports.dxf with another library (ezdxf): a DXF
# R2018 drawing with a current UCS and, in paper space, a viewport that looks
# along a slanted direction. Run: python3 make_viewports.py data/viewports.dxf
import sys

import ezdxf

doc = ezdxf.new("R2018")
doc.header["$UCSORG"] = (10.0, 5.0, 0.0)
doc.header["$UCSXDIR"] = (0.0, 1.0, 0.0)
doc.header["$UCSYDIR"] = (-1.0, 0.0, 0.0)
doc.modelspace().add_line((0, 0, 0), (10, 0, 0))
layout = doc.layout("Layout1")
vp = layout.add_viewport(center=(150, 100), size=(200, 120), view_center_point=(5, 2.5), view_height=40)
vp.dxf.view_direction_vector = (1.0, -1.0, 1.0)
vp.dxf.view_target_point = (5.0, 0.0, 0.0)
vp.dxf.status = 2
vp.freeze("0")
doc.saveas(sys.argv[1])
