#!/usr/bin/env python3
"""Writes the dialog templates and the string table as a resource script.

    make_dialog_resources.py OUTPUT.rc STRINGS.json DIALOG.json...
    make_dialog_resources.py OUTPUT.rc --dialogs-only DIALOG.json...

The same JSON descriptions the Linux build compiles in become DIALOGEX and
STRINGTABLE statements for windres, so both systems show the same controls
at the same dialog units. The script is UTF-8 throughout (code page 65001).
A program of several templates takes one string table, so the templates of
a second window come without one.
"""
import json
import sys

WINDOW_STYLES = {
    "popup": "WS_POPUP",
    "visible": "WS_VISIBLE",
    "caption": "WS_CAPTION",
    "sysmenu": "WS_SYSMENU",
    "modalframe": "DS_MODALFRAME",
    "minimizebox": "WS_MINIMIZEBOX",
    "maximizebox": "WS_MAXIMIZEBOX",
}
EXTENDED_STYLES = {"appwindow": "WS_EX_APPWINDOW"}

# A template gives a combo box the height of its closed box, as the Linux
# layer shows it; Windows counts the dropped list in, which gets this much
# room below the box.
DROPPED_LIST_HEIGHT = 80


def quoted(text):
    """A resource script string: quotes doubled, backslashes kept as typed."""
    return '"' + text.replace("\\", "\\\\").replace('"', '""') + '"'


def control_statement(control):
    kind = control["kind"]
    place = ", ".join(str(n) for n in control["rect"])
    ident = control["id"]
    text = quoted(control["text"])
    if kind == "pushbutton":
        return f"PUSHBUTTON {text}, {ident}, {place}"
    if kind == "defpushbutton":
        return f"DEFPUSHBUTTON {text}, {ident}, {place}"
    if kind == "edittext":
        return f"EDITTEXT {ident}, {place}, ES_AUTOHSCROLL"
    if kind == "ltext":
        return f"LTEXT {text}, {ident}, {place}"
    if kind == "autocheckbox":
        return f"AUTOCHECKBOX {text}, {ident}, {place}"
    if kind == "icon":
        # The text names the icon resource by number.
        return f"ICON {int(control['text'])}, {ident}, {place}"
    if kind == "listbox":
        # The rows fill the template's height exactly, and Shift and Ctrl
        # select several, as on Linux.
        return f"LISTBOX {ident}, {place}, LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP"
    if kind == "combobox":
        x, y, width, height = control["rect"]
        return (f"COMBOBOX {ident}, {x}, {y}, {width}, {height + DROPPED_LIST_HEIGHT}, "
                "CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP")
    if kind == "progress":
        return f'CONTROL "", {ident}, "msctls_progress32", WS_CHILD | WS_VISIBLE, {place}'
    if kind == "picture":
        # The program hands it a bitmap of its own size, centred; the control
        # keeps the template's size whatever the bitmap's.
        return f'CONTROL "", {ident}, "Static", SS_BITMAP | SS_CENTERIMAGE | WS_CHILD | WS_VISIBLE, {place}'
    raise ValueError(f"unknown control kind {kind!r}")


def dialog_statements(dialog):
    styles = [WINDOW_STYLES[name] for name in dialog["styles"]]
    # A template placed at 0,0 asks to be centred.
    if dialog["position"] == [0, 0]:
        styles.append("DS_CENTER")
    extended = [EXTENDED_STYLES[name] for name in dialog.get("extendedStyles", [])] or ["0"]
    x, y = dialog["position"]
    width, height = dialog["size"]
    font = dialog["font"]
    lines = [
        f"{dialog['id']} DIALOGEX {x}, {y}, {width}, {height}",
        "STYLE " + " | ".join(styles),
        "EXSTYLE " + " | ".join(extended),
        "CAPTION " + quoted(dialog["caption"]),
        f"FONT {font['points']}, {quoted(font['face'])}",
        "BEGIN",
    ]
    lines += ["    " + control_statement(control) for control in dialog["controls"]]
    lines.append("END")
    return lines


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: make_dialog_resources.py OUTPUT.rc (STRINGS.json | --dialogs-only) DIALOG.json...")
    output, strings_path, dialog_paths = sys.argv[1], sys.argv[2], sys.argv[3:]
    lines = ["#pragma code_page(65001)", ""]
    if strings_path != "--dialogs-only":
        with open(strings_path, encoding="utf-8") as source:
            strings = json.load(source)
        lines += ["STRINGTABLE", "BEGIN"]
        lines += [f"    {int(ident)}, {quoted(text)}"
                  for ident, text in sorted(strings.items(), key=lambda s: int(s[0]))]
        lines += ["END", ""]
    for path in dialog_paths:
        with open(path, encoding="utf-8") as source:
            lines += dialog_statements(json.load(source)) + [""]
    with open(output, "w", encoding="utf-8", newline="\n") as target:
        target.write("\n".join(lines))


if __name__ == "__main__":
    main()
