#!/usr/bin/env python3
"""Prints the benchmark table: our figures (Google Benchmark's JSON output) beside the peer
engine's ("godot_<name> <value> <unit>" lines), one row per workload, then the growth of the
workloads measured at 1x, 10x and 100x their size.

    table.py OURS.json [PEER.txt]
"""
import json
import os
import sys

# (label, our benchmark, our counter or None for the wall time, peer figure or None)
ROWS = [
    ("Level of 200 objects: build and free", "BM_LevelBuildAndFree/1", None, "level_build_free_mean"),
    ("  the same, 10x (1,946 objects)", "BM_LevelBuildAndFree/10", None, None),
    ("  the same, 100x (19,406 objects)", "BM_LevelBuildAndFree/100", None, None),
    ("Change to the gameplay scene, files read again", "BM_ChangeToGameplaySceneCold", None,
     "change_scene_load_mean"),
    ("Change to the gameplay scene, templates loaded", "BM_ChangeToGameplaySceneCached", None,
     "change_scene_preloaded_mean"),
    ("Empty frame", "BM_EmptyFrame", None, "frame_empty_mean"),
    ("Idle level frame", "BM_IdleLevelFrame", None, "frame_static_mean"),
    ("Frame, 1,000 behaviours", "BM_FrameWithBehaviours/1000", None, None),
    ("  10,000 behaviours", "BM_FrameWithBehaviours/10000", None, None),
    ("  100,000 behaviours", "BM_FrameWithBehaviours/100000", None, None),
    ("Frame, 500 tweens", "BM_FrameWithMoveTweens/500", None, "frame_tweens_mean"),
    ("  5,000 tweens", "BM_FrameWithMoveTweens/5000", None, None),
    ("  50,000 tweens", "BM_FrameWithMoveTweens/50000", None, None),
    ("Frame, 50 timelines", "BM_FiftyPlayingTimelinesOneFrame", None, "frame_players_mean"),
    ("Frame, 500 tweens + 50 timelines", "BM_FrameWithFiveHundredTweensAndFiftyTimelines", None,
     "frame_animated_mean"),
    ("One ray against 30 boxes", "BM_RaycastPeerArena", "time_per_ray", "raycast_ns_per_call"),
    ("  hits of the 100,000 rays", "BM_RaycastPeerArena", "hits", "raycast_hits"),
    ("  peer on its own physics server", None, None, "raycast_gp_ns_per_call"),
    ("  hits, its own physics server", None, None, "raycast_gp_hits"),
    ("HUD frame, 1080 x 2340, desktop painter", "BM_RenderFirstLevelWithHud", None, None),
    ("Tutorial cut-out frame, 1080 x 2340", "BM_RenderFirstLevelTutorialCutout", None, None),
    ("Whole repaint of the HUD frame, 1080 x 2340", "BM_RenderFirstLevelWithHudRepaint", None, None),
    ("Whole repaint of the tutorial cut-out frame", "BM_RenderFirstLevelTutorialCutoutRepaint", None, None),
    ("Idle level in a 600 x 1300 window: frame, list, paint", "BM_IdleLevelWindowFrame/iterations:3000", None, None),
    ("Pan of the first level in a 600 x 1300 window: frame", "BM_PanLevelWindowFrame/iterations:1440", None, None),
    ("Parse the gameplay scene's files (260 kB)", "BM_ParseShippedTemplates", None, None),
    ("Check the parsed templates", "BM_CheckShippedTemplates", None, None),
]

GROWTH = [
    ("Level build and free", "BM_LevelBuildAndFree/", [1, 10, 100]),
    ("Frame with behaviours", "BM_FrameWithBehaviours/", [1000, 10000, 100000]),
    ("Frame with tweens", "BM_FrameWithMoveTweens/", [500, 5000, 50000]),
]

TO_NS = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}


def duration(ns):
    if ns >= 1e6:
        return "%.2f ms" % (ns / 1e6)
    if ns >= 1e3:
        return "%.1f us" % (ns / 1e3)
    return "%.0f ns" % ns


def load_ours(path):
    with open(path) as f:
        data = json.load(f)
    out = {}
    for b in data.get("benchmarks", []):
        if b.get("run_type") == "aggregate" or b.get("error_occurred"):
            continue
        out[b["name"]] = b
    return out


def load_peer(path):
    figures = {}
    if not path or not os.path.exists(path):
        return figures
    with open(path) as f:
        for line in f:
            parts = line.split()
            if len(parts) == 3 and parts[0].startswith("godot_"):
                figures[parts[0][len("godot_"):]] = (parts[1], parts[2])
    return figures


def our_cell(ours, name, counter):
    b = ours.get(name) if name else None
    if b is None:
        return "-"
    if counter == "hits":
        return "%d" % round(b["hits"])
    if counter:  # a time per item, in seconds
        return duration(b[counter] * 1e9)
    return duration(b["real_time"] * TO_NS[b["time_unit"]])


def peer_cell(peer, key):
    if not key or key not in peer:
        return "-"
    value, unit = peer[key]
    if unit in TO_NS:
        return duration(float(value) * TO_NS[unit])
    return value


def main():
    ours = load_ours(sys.argv[1])
    peer = load_peer(sys.argv[2] if len(sys.argv) > 2 else None)
    rows = [("Workload", "ours", "peer")]
    rows += [(label, our_cell(ours, name, counter), peer_cell(peer, key)) for label, name, counter, key in ROWS]
    widths = [max(len(r[i]) for r in rows) for i in range(3)]
    for i, r in enumerate(rows):
        print("| %s | %s | %s |" % (r[0].ljust(widths[0]), r[1].rjust(widths[1]), r[2].rjust(widths[2])))
        if i == 0:
            print("|-%s-|-%s:|-%s:|" % ("-" * widths[0], "-" * (widths[1] - 1), "-" * (widths[2] - 1)))
    if "version" in peer:
        print("\nPeer: %s" % peer["version"][0])
    print("\nGrowth (time per item at each size, relative to the smallest):")
    for label, prefix, sizes in GROWTH:
        runs = [ours.get(prefix + str(s)) for s in sizes]
        if any(r is None for r in runs):
            continue
        per_item = [r["real_time"] * TO_NS[r["time_unit"]] / s for r, s in zip(runs, sizes)]
        ratios = "  ".join("%dx: %.2f" % (s // sizes[0], p / per_item[0]) for s, p in zip(sizes, per_item))
        print("  %-22s %s" % (label, ratios))


if __name__ == "__main__":
    main()
