#!/usr/bin/env python3
"""Packs the menu group into a customisation package (Cellbridge.cuix): a zip
holding the group's XML as MenuGroup.cui.

make_cuix.py MENUGROUP.cui COMMANDS.cpp OUTPUT.cuix

The build fails when the group is not the module's menu: no group
"Cellbridge", no pull-down menu POP1, or a command of the module's command
table without its macro ^C^C_NAME and an item of POP1 that runs it."""
import re
import sys
import xml.etree.ElementTree as ET
import zipfile


def check(root, commands):
    group = root.find("MenuGroup")
    if group is None or group.get("Name") != "Cellbridge":
        return "no menu group Cellbridge"
    macros = {m.get("UID"): (m.findtext("Macro/Command") or "") for m in group.iter("MenuMacro")}
    pop1 = [p for p in group.iter("PopMenu") if (p.findtext("Alias") or "").upper() == "POP1"]
    if not pop1:
        return "no pull-down menu POP1"
    items = {macros.get(i.get("MacroID")) for i in pop1[0].iter("MenuItem")}
    for name in commands:
        macro = "^C^C_" + name
        if macro not in macros.values():
            return f"no macro {macro}"
        if macro not in items:
            return f"no item of POP1 for {name}"
    for button in group.iter("ToolbarButton"):
        if button.get("MacroID") and button.get("MacroID") not in macros:
            return f"toolbar button {button.get('UID')} names no macro"
    return None


def main(source, commands_cpp, output):
    with open(source, "rb") as f:
        xml = f.read()
    with open(commands_cpp, encoding="utf-8") as f:
        commands = re.findall(r'CB_COMMAND\(L"([A-Za-z_]+)"', f.read())
    if not commands:
        sys.exit(f"{commands_cpp}: no command table found")
    problem = check(ET.fromstring(xml), commands)
    if problem:
        sys.exit(f"{source}: {problem}")
    # A fixed time stamp: the same source gives the same package.
    entry = zipfile.ZipInfo("MenuGroup.cui", date_time=(2025, 1, 1, 0, 0, 0))
    entry.compress_type = zipfile.ZIP_DEFLATED
    with zipfile.ZipFile(output, "w") as package:
        package.writestr(entry, xml)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
