# Opens a drawing written by our writer with another library (ezdxf), runs
# its auditor, and prints what it found: the audit result, the layers and
# applications, then the drawing's facts.
import sys

import ezdxf

from facts import print_facts

doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
print(f"audit\terrors={len(auditor.errors)}")
for error in auditor.errors:
    print(f"audit-error\t{error.code}\t{error.message}")
print("\t".join(["layers"] + sorted(layer.dxf.name for layer in doc.layers)))
print("\t".join(["appids"] + sorted(app.dxf.name for app in doc.appids)))
print("\t".join(["layouts"] + doc.layouts.names()))
print_facts(doc)
