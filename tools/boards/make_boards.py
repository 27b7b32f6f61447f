#!/usr/bin/env python3
"""Writes the board scenes content/scenes/board-NN.json from content/levels.json.

Each board scene is made from the board template (content/scenes/templates/board.json)
with the level's own values: the scene event sheet first, then the sound manager, then
the board behaviours, and the level's cards appended to the template's actors.

Only behaviours and attributes that the behaviour definitions (content/behaviors.json,
content/behaviors/*.json) know are written, a help page type only when an actor
type of that ID exists and a next scene only when that scene exists, so the written
scenes always build; run this again when those definitions change or a scene is added.
`--check` writes nothing and fails when a committed scene differs from what the levels give.

    tools/boards/make_boards.py [--content DIR] [--check] [--levels 0-2]
"""
import argparse
import json
import sys
from pathlib import Path

# The board behaviours in their start order, after the event sheet and the sound manager.
BOARD_BEHAVIORS = ["Board_LevelManager", "Board_CardsShow", "Board_CardsPlacement", "Board_CardSelection",
                   "Board_Infection", "Level_Number", "LunvekBoardVictory", "LayerManager"]
CARD_FLAGS = ["InfectedAtStart", "CanBeInfectedAtRandom"]


def load(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def behavior_definitions(content):
    files = [content / "behaviors.json"] + sorted((content / "behaviors").glob("*.json"))
    defs = {}
    for f in files:
        if f.exists():
            for b in load(f)["behaviors"]:
                defs[b["name"]] = b
    return defs


def actor_types(content):
    types = {}
    for f in sorted((content / "resources").glob("*.json")):
        for t in load(f).get("actorTypes", []):
            types[t["id"]] = t
    return types


def known_values(defs, behavior, values):
    """The values the behaviour's definition has attributes for, in the given order."""
    names = {a["name"] for a in defs[behavior].get("attributes", [])}
    return {k: v for k, v in values.items() if k in names}


def scene_ids(content):
    ids = set()
    for f in sorted((content / "scenes").glob("*.json")):
        scene = load(f)
        ids.add(scene.get("id", scene.get("params", {}).get("id")))
    return ids


def card_actor(card, defs, types):
    actor = {"type": card["type"], "layer": "TILES", "x": card["x"], "y": card["y"]}
    infection = defs.get("Card_Infection")
    if not infection:
        return actor
    attrs = {a["name"]: a for a in infection.get("attributes", [])}
    flags = {k: card[k] for k in CARD_FLAGS if k in attrs and k in card}
    if all(attrs[k].get("default") == v for k, v in flags.items()):
        return actor
    # A placed actor that sets its own values carries its whole behaviour list.
    t = types.get(card["type"], {})
    behaviors = {}
    if t.get("events"):
        behaviors["ActorEvents_%d" % card["type"]] = {}
    for name, values in t.get("behaviors", {}).items():
        behaviors[name] = dict(values)
    behaviors.setdefault("Card_Infection", {}).update(flags)
    actor["behaviors"] = behaviors
    return actor


def board_scene(level, defs, types, scenes):
    n = level["level"]
    behaviors = {}
    sheet = level["sheet"]
    if sheet not in defs:
        raise SystemExit("levels.json: level %d: no behaviour is named %s" % (n, sheet))
    behaviors[sheet] = {}
    behaviors["Sound_Manager"] = known_values(defs, "Sound_Manager", level.get("Sound_Manager", {}))
    for name in BOARD_BEHAVIORS:
        if name not in defs:
            continue
        values = dict(level.get(name, {}))
        if name == "Board_LevelManager" and values.get("HelpDisplay") not in types:
            values.pop("HelpDisplay", None)
        if name == "Level_Number" and values.get("NEXTscene") not in scenes:
            values.pop("NEXTscene", None)
        behaviors[name] = known_values(defs, name, values)
    return {
        "template": "board",
        "params": {"id": level["scene"], "level": n},
        "behaviors": behaviors,
        "+actors": [card_actor(c, defs, types) for c in level["cards"]],
    }


def text_of(value, indent=0):
    """JSON with lists of plain values and the placed actors each on one line."""
    pad = " " * (indent + 1)
    if isinstance(value, dict) and value and not (indent >= 2 and "type" in value and "layer" in value):
        items = ["%s%s: %s" % (pad, json.dumps(k), text_of(v, indent + 1)) for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    if isinstance(value, list) and any(isinstance(v, (dict, list)) for v in value):
        items = [pad + text_of(v, indent + 1) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    return json.dumps(value, ensure_ascii=True)


def main():
    here = Path(__file__).resolve().parent
    parser = argparse.ArgumentParser()
    parser.add_argument("--content", default=str(here.parent.parent / "content"))
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    content = Path(args.content)
    levels = load(content / "levels.json")["levels"]
    defs = behavior_definitions(content)
    types = actor_types(content)
    scenes = scene_ids(content) | {level["scene"] for level in levels}
    stale = []
    for level in levels:
        path = content / "scenes" / ("board-%02d.json" % level["level"])
        text = text_of(board_scene(level, defs, types, scenes)) + "\n"
        old = path.read_text(encoding="utf-8") if path.exists() else None
        if old == text:
            continue
        if args.check:
            stale.append(path.name)
        else:
            path.write_text(text, encoding="utf-8")
            print("wrote", path)
    if stale:
        print("board scenes that differ from content/levels.json (run tools/boards/make_boards.py): " +
              ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
