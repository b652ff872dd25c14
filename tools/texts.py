#!/usr/bin/env python3
"""The game's player-visible lines: gives each one an id and lists them for translators.

    tools/texts.py assign            give every line of the data files that has no id one
    tools/texts.py catalogue [LANG]  print every id with its English (and LANG's line) as JSON
    tools/texts.py missing LANG      print the ids LANG's table lacks, with their English

Lines live where they are shown: a `Text` component's "text" (its id in "textId"), a subtitle
clip's "text" (its "textId"), a level's "hints" (ids in "hintIds"), a tutorial step's
"tutorial1lines" ("lineId"), the reminder's "messages" ("messageIds"). The lines the program
composes are `ProgramText` constants in src/ (id and English side by side). Ids are stable once given: `assign` never renames one, and it
edits the files line by line, so the rest of each file stays as it was.
"""
import json
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
ASSETS = ROOT / "assets"
TEXTS = ASSETS / "texts"

# Texts the code writes itself (their data text is a placeholder): no id.
CODE_WRITTEN = {"stageCount", "levelCount"}

# The lists of lines and the list of ids beside each.
LINE_LISTS = {"hints": "hintIds", "messages": "messageIds", "sceneryLines": "sceneryLineIds",
              "lines": "lineIds", "refusedDropLines": "refusedDropLineIds"}


def data_files():
    for folder in ("scenes", "Levels", "Environment", "Ads"):
        yield from sorted((ASSETS / folder).glob("*.json"), key=lambda p: (len(p.stem), p.stem))


def scope_of(path):
    if path.parent.name == "scenes":
        return {"0": "splash", "1": "game"}.get(path.stem, "scene" + path.stem)
    if path.parent.name == "Levels":
        return "level" + path.stem
    return path.stem[0].lower() + path.stem[1:]


def slug(text, words=4):
    found = re.findall(r"[a-z0-9]+", text.lower().replace("'", ""))
    return "_".join(found[:words]) or "line"


class Entry:
    """One line found in a data file, in document order."""

    def __init__(self, kind, english, id_, owner):
        self.kind, self.english, self.id, self.owner = kind, english, id_, owner


def walk(node, found, owner=""):
    if isinstance(node, dict):
        if "name" in node and "components" in node:
            owner = node["name"]
        if node.get("type") == "Text" and isinstance(node.get("fields"), dict):
            fields = node["fields"]
            text = fields.get("text")
            if isinstance(text, str) and text and owner not in CODE_WRITTEN:
                found.append(Entry("text", text, fields.get("textId"), owner))
            for value in fields.values():
                walk(value, found, owner)
            return
        if node.get("kind") == "SubtitleTrack":
            for clip in node.get("clips", []):
                data = clip.get("data") if isinstance(clip, dict) else None
                if isinstance(data, dict) and isinstance(data.get("text"), str) and data["text"]:
                    found.append(Entry("caption", data["text"], data.get("textId"), owner))
            return
        if isinstance(node.get("tutorial1lines"), str):
            found.append(Entry("step", node["tutorial1lines"], node.get("lineId"), owner))
        for key, value in node.items():
            if key in LINE_LISTS and isinstance(value, list):
                ids = node.get(LINE_LISTS[key]) or []
                for i, line in enumerate(value):
                    found.append(Entry(key, line, ids[i] if i < len(ids) else None, owner))
            else:
                walk(value, found, owner)
    elif isinstance(node, list):
        for value in node:
            walk(value, found, owner)


def entries(path):
    found = []
    walk(json.loads(path.read_text(encoding="utf-8")), found)
    return found


def assign(path):
    found = entries(path)
    scope = scope_of(path)
    used = {e.id for e in found if e.id}
    def fresh(base):
        candidate, n = base, 2
        while candidate in used:
            candidate, n = f"{base}_{n}", n + 1
        used.add(candidate)
        return candidate
    lines = path.read_text(encoding="utf-8").split("\n")
    out = []
    pending = [e for e in found]
    changed = False
    environment = "scenery"
    i = 0
    while i < len(lines):
        line = lines[i]
        out.append(line)
        m = re.match(r'^(\s*)"(text|tutorial1lines)": (".*?")(,?)$', line)
        if m and pending and pending[0].kind in ("text", "caption", "step"):
            value = json.loads(m.group(3))
            if value == pending[0].english:
                e = pending.pop(0)
                if not e.id:
                    if e.kind == "text":
                        e.id = fresh(f"{scope}.{e.owner}")
                    elif e.kind == "caption":
                        e.id = fresh(f"{scope}.line.{slug(e.english)}")
                    else:
                        steps = sum(1 for x in found if x.kind == "step" and x.id) + 1
                        e.id = fresh(f"{scope}.tutorial.step{steps}")
                    key = "textId" if e.kind != "step" else "lineId"
                    indent, comma = m.group(1), m.group(4)
                    out[-1] = f'{indent}"{m.group(2)}": {m.group(3)},'
                    out.append(f'{indent}"{key}": {json.dumps(e.id, ensure_ascii=False)}{comma}')
                    changed = True
            i += 1
            continue
        env = re.match(r'^\s*"environment": "(\w+)",?$', line)
        if env:
            environment = env.group(1)
        m = re.match(r'^(\s*)"(' + "|".join(LINE_LISTS) + r')": \[$', line)
        if m and pending and pending[0].kind == m.group(2):
            indent, key = m.group(1), m.group(2)
            j = i + 1
            items = []
            while not re.match(r"^\s*\],?$", lines[j]):
                out.append(lines[j])
                items.append(pending.pop(0))
                j += 1
            closing = lines[j]
            out.append(closing.rstrip(","))
            if any(not e.id for e in items):
                base = f"{environment[0].lower()}{environment[1:]}Line" if key == "lines" else key[:-1]
                for n, e in enumerate(items):
                    if not e.id:
                        e.id = fresh(f"{scope}.{base}{n + 1}")
                ids = ",\n".join(f'{indent} {json.dumps(e.id)}' for e in items)
                out[-1] = out[-1] + ","
                out.append(f'{indent}"{LINE_LISTS[key]}": [\n{ids}\n{indent}]' + ("," if closing.endswith(",") else ""))
                changed = True
                # A list of ids written before this run is dropped for the fresh one.
                k = j + 1
                if k < len(lines) and re.match(rf'^\s*"{LINE_LISTS[key]}": \[$', lines[k]):
                    while not re.match(r"^\s*\],?$", lines[k]):
                        k += 1
                    j = k
            else:
                out[-1] = closing
            i = j + 1
            continue
        i += 1
    if pending:
        sys.exit(f"{path}: could not place {len(pending)} line(s), first {pending[0].english!r}")
    if changed:
        path.write_text("\n".join(out), encoding="utf-8")
        json.loads(path.read_text(encoding="utf-8"))  # still well formed
        print(f"{path.relative_to(ROOT)}: ids given")


PROGRAM_TEXT = re.compile(r'ProgramText\s+\w+\{\s*"([^"]+)",\s*((?:"(?:[^"\\]|\\.)*"\s*)+)\}')


def program_lines():
    table = {}
    for path in sorted((ROOT / "src").rglob("*.cpp")):
        for m in PROGRAM_TEXT.finditer(path.read_text(encoding="utf-8")):
            parts = re.findall(r'"((?:[^"\\]|\\.)*)"', m.group(2))
            table[m.group(1)] = json.loads('"' + "".join(parts) + '"')
    return table


def catalogue():
    table = program_lines()
    notices = ASSETS / "config" / "notices.json"
    if notices.exists():
        for key, english in json.loads(notices.read_text(encoding="utf-8")).items():
            table["notice." + key] = english
    for path in data_files():
        for e in entries(path):
            if e.id:
                table[e.id] = e.english
    return table


def main(argv):
    if len(argv) < 2 or argv[1] not in ("assign", "catalogue", "missing"):
        sys.exit(__doc__)
    if argv[1] == "assign":
        for path in data_files():
            assign(path)
        return
    english = catalogue()
    if argv[1] == "catalogue":
        other = {}
        if len(argv) > 2:
            other = json.loads((TEXTS / f"{argv[2]}.json").read_text(encoding="utf-8"))
        shown = {k: ({"en": v, argv[2]: other.get(k)} if len(argv) > 2 else v) for k, v in english.items()}
        print(json.dumps(shown, ensure_ascii=False, indent=1))
        return
    table = json.loads((TEXTS / f"{argv[2]}.json").read_text(encoding="utf-8"))
    print(json.dumps({k: v for k, v in english.items() if k not in table}, ensure_ascii=False, indent=1))


if __name__ == "__main__":
    main(sys.argv)
