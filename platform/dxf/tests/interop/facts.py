# What the interoperability tests compare: a drawing's lines and their
# extended data, one tab-separated fact a line, as the C++ side prints them.
APPS = ("CELLBRIDGE", "OTHERAPP")


def number(v):
    return repr(float(v))


def point(v):
    return ",".join(number(c) for c in tuple(v)[:3])


def value(code, v):
    if 1010 <= code <= 1013:
        return point(v)
    if 1040 <= code <= 1042:
        return number(v)
    return str(v)


def print_facts(doc):
    for e in doc.modelspace():
        print("\t".join(["entity", e.dxftype(), e.dxf.handle, e.dxf.layer, point(e.dxf.start), point(e.dxf.end)]))
        for app in APPS:
            if e.has_xdata(app):
                items = [f"{t.code}:{value(t.code, t.value)}" for t in e.get_xdata(app)]
                print("\t".join(["xdata", e.dxf.handle, app] + items))
