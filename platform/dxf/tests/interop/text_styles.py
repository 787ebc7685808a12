# Text styles with another library (ezdxf). "make PATH" writes a drawing with
# styles of every kind a drawing keeps (a fixed height made current, font
# data of the ACAD application, a vertical one with a big font, a shape file)
# and TEXTSIZE; "describe PATH" opens one and runs the auditor first. Both
# print the styles and the two header variables the same way.
import sys

import ezdxf


def number(v):
    return repr(float(v))


def print_styles(doc):
    for style in sorted(doc.styles, key=lambda s: (s.dxf.name, s.dxf.font)):
        d = style.dxf
        fields = [d.name, str(d.flags), number(d.height), number(d.width), number(d.oblique),
                  str(d.generation_flags), number(d.last_height), d.font, d.get("bigfont", "")]
        if style.has_xdata("ACAD"):
            fields += ["%d:%s" % (code, value) for code, value in style.get_xdata("ACAD")]
        print("\t".join(["style"] + fields))
    print("header\t$TEXTSTYLE\t" + doc.header.get("$TEXTSTYLE", "-"))
    print("header\t$TEXTSIZE\t" + number(doc.header.get("$TEXTSIZE", 0)))


def make(path):
    doc = ezdxf.new("R2018")
    fixed = doc.styles.new("Fixed", dxfattribs={"font": "arial.ttf", "height": 2.5, "width": 0.8, "oblique": 15,
                                                "generation_flags": 2, "last_height": 3.0})
    fixed.set_extended_font_data(family="Arial", italic=True, bold=False)
    doc.styles.new("Vertical \u00e9", dxfattribs={"font": "romans.shx", "bigfont": "bigfont.shx", "flags": 4})
    doc.styles.add_shx("ltypeshp.shx")
    doc.header["$TEXTSTYLE"] = "Fixed"
    doc.header["$TEXTSIZE"] = 3.5
    doc.saveas(path)
    print_styles(doc)


def describe(path):
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    print(f"audit\terrors={len(auditor.errors)}")
    for error in auditor.errors:
        print(f"audit-error\t{error.code}\t{error.message}")
    print_styles(doc)


{"make": make, "describe": describe}[sys.argv[1]](sys.argv[2])
