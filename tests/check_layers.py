#!/usr/bin/env python3
"""Fails when a source file includes a folder above its own.

Folders stand on floors; a file may include its own folder and anything on a
lower floor, never a sibling on the same floor nor a floor above. A `gui/`
folder is a floor of its own above the whole core, so no core file reaches a
window. The companion programs use the platform and the data layer only.
"""
import os
import re
import sys

FLOORS = [
    "platform",
    "data",
    "session",
    "legacy configurator",
    "render",
    "orders",
    "masterdata",
    "sales",
    "shell",
    "ui",
    "configurator/gui",
    "orders/gui",
    "masterdata/gui",
    "sales/gui",
    "shell/gui",
    "cli app",
]
COMPANION_MAY_USE = {"platform", "data"}

RANK = {unit: i for i, floor in enumerate(FLOORS) for unit in floor.split()}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def unit_of(path):
    parts = path.split("/")
    if len(parts) > 2 and parts[1] == "gui":
        return parts[0] + "/gui"
    return parts[0]


def main(src):
    wrong = []
    for folder, _, files in os.walk(src):
        for name in files:
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.relpath(os.path.join(folder, name), src)
            own = unit_of(path)
            with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
                text = f.read()
            for inc in INCLUDE.findall(text):
                target = unit_of(inc)
                if "/" not in inc or target.split("/")[0] not in RANK:
                    continue  # a header beside the file, or a library's
                if own == "tools":
                    if target not in COMPANION_MAY_USE:
                        wrong.append(f"{path} -> {inc}")
                    continue
                if own not in RANK:
                    wrong.append(f"{path}: folder {own} has no floor")
                    continue
                if RANK[target] > RANK[own] or (RANK[target] == RANK[own] and target != own):
                    wrong.append(f"{path} -> {inc} ({target} is not below {own})")
    for line in sorted(set(wrong)):
        print(line)
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src")))
