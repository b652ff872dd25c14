#!/usr/bin/env python3
"""Bakes the light of the environment pieces: the artists' step that the game only reads.

For each piece (assets/Environment/<Name>.json) it lights a small lightmap covering the piece
(assets/lightmaps/<Name>.json) from the piece's lights below, and writes into the piece:
  - a PieceLightmapData on the root: the lightmap, and for every stage renderer of the piece
    (characters left out) where its rectangle lies in the lightmap;
  - a LightProbeGroup on the root: probes in a row at the heroine's height;
  - a "Lights" object holding the piece's Light components, which the gameplay scene's
    LightProbeRuntime uses to relight the probes.
Running it again replaces what an earlier run wrote. Usage: tools/lightbake.py (from the checkout).
"""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
WIDTH, HEIGHT = 24, 12    # texels of a piece's lightmap
PROBE_HEIGHT = -2.3       # where the heroine stands
PROBE_SPACING = 2.5
SKIP = {'Dezo', 'Sky'}    # characters and drifting clouds take their light from the probes
FIRST_ID = 900            # ids this tool gives the objects it adds

# Per piece: the light everywhere (base), and lights (kind, position or direction, colour,
# intensity, range). Point lights add colour x intensity / (1 + 25 d^2 / range^2) to the lightmap.
PIECES = {
    'School': {
        'base': (1.0, 0.99, 0.96),
        'lights': [
            ('Directional', (30, -20, 0), (1.0, 0.96, 0.86), 0.42, 0),
            ('Point', (2.1, 6.5, 0), (1.0, 0.93, 0.72), 0.22, 9),
        ],
    },
    'Classroom': {
        'base': (0.80, 0.78, 0.76),
        'lights': [
            ('Point', (2.3, 3.4, 0), (1.0, 0.82, 0.55), 0.75, 7),
            ('Point', (2.3, -1.0, 0), (1.0, 0.85, 0.6), 0.30, 14),
        ],
    },
    'Corridor': {
        'base': (0.60, 0.63, 0.74),
        'lights': [
            ('Point', (-1.5, 4.3, 0), (0.9, 0.95, 1.0), 0.45, 4.5),
            ('Point', (1.9, 4.3, 0), (0.9, 0.95, 1.0), 0.45, 4.5),
        ],
    },
    'Bathroom': {
        'base': (0.86, 0.91, 0.94),
        'lights': [
            ('Point', (0, 5.5, 0), (0.95, 1.0, 1.0), 0.35, 8),
        ],
    },
}


def walk(objs, origin=(0.0, 0.0, 0.0), skip=False):
    """(object, world position, skipped) for every object, parents first."""
    for o in objs:
        p = o.get('transform', {}).get('position', [0, 0, 0])
        world = (origin[0] + p[0], origin[1] + p[1], origin[2] + p[2])
        skipped = skip or o['name'] in SKIP
        yield o, world, skipped
        yield from walk(o.get('children', []), world, skipped)


def renderer_size(o):
    for c in o.get('components', []):
        if c['type'] in ('SpriteRenderer', 'ShapeRenderer'):
            return c.get('fields', {}).get('size', [1, 1])
    return None


def light_at(piece, x, y):
    r, g, b = piece['base']
    for kind, pos, colour, intensity, rng in piece['lights']:
        if kind != 'Point':
            continue
        d2 = (x - pos[0]) ** 2 + (y - pos[1]) ** 2
        k = intensity / (1 + 25 * d2 / (rng * rng))
        r, g, b = r + colour[0] * k, g + colour[1] * k, b + colour[2] * k
    return tuple(min(c, 1.0) for c in (r, g, b))


def bake(name, piece):
    path = os.path.join(ROOT, 'assets', 'Environment', name + '.json')
    text = open(path).read()
    doc = json.loads(text)
    root = doc['objects'][0]
    root['components'] = [c for c in root.get('components', [])
                          if c['type'] not in ('PieceLightmapData', 'LightProbeGroup')]
    root['children'] = [c for c in root.get('children', []) if c['name'] != 'Lights']

    rects = []
    for o, (x, y, _), skipped in walk(root.get('children', []), (0.0, 0.0, 0.0)):
        size = renderer_size(o)
        if size and not skipped:
            rects.append((o['id'], x - size[0] / 2, y - size[1] / 2, size[0], size[1]))
    left = min(r[1] for r in rects)
    bottom = min(r[2] for r in rects)
    right = max(r[1] + r[3] for r in rects)
    top = max(r[2] + r[4] for r in rects)
    w, h = right - left, top - bottom

    # The lightmap's texel centres, rows from the top. Brightening comes through the intensity.
    intensity = 1.25
    texels = []
    for j in range(HEIGHT):
        y = top - (j + 0.5) / HEIGHT * h
        for i in range(WIDTH):
            x = left + (i + 0.5) / WIDTH * w
            c = light_at(piece, x, y)
            texels.append('#%02x%02x%02x' % tuple(round(min(v / intensity, 1) * 255) for v in c))
    lightmap = 'lightmaps/' + name
    with open(os.path.join(ROOT, 'assets', lightmap + '.json'), 'w') as f:
        json.dump({'width': WIDTH, 'height': HEIGHT, 'intensity': intensity, 'texels': texels}, f, indent=1)
        f.write('\n')

    infos = [{'renderer': rid, 'lightmapIndex': 0,
              'lightmapOffsetScale': [round(rw / w, 5), round(rh / h, 5), round((rx - left) / w, 5),
                                      round((ry - bottom) / h, 5)]}
             for rid, rx, ry, rw, rh in rects]
    probes = [[round(x, 3), PROBE_HEIGHT, 0]
              for x in frange(left + PROBE_SPACING / 2, right, PROBE_SPACING)]
    lights = []
    light_infos = []
    for k, (kind, where, colour, intensity_, rng) in enumerate(piece['lights']):
        oid = FIRST_ID + 1 + k
        o = {'id': oid, 'name': kind + 'Light' + str(k),
             'components': [{'type': 'Light', 'fields': {'type': kind, 'color': list(colour) + [1],
                                                         'intensity': intensity_, 'range': rng or 10}}]}
        o['transform'] = {'rotation': list(where)} if kind == 'Directional' else {'position': list(where)}
        lights.append(o)
        light_infos.append({'light': oid, 'lightmapBaketype': 2, 'mixedLightingMode': 0})
    root['components'] += [
        {'type': 'PieceLightmapData', 'fields': {'m_RendererInfo': infos, 'm_Lightmaps': [lightmap],
                                                 'm_LightInfo': light_infos}},
        {'type': 'LightProbeGroup', 'fields': {'probePositions': probes}},
    ]
    root['children'].append({'id': FIRST_ID, 'name': 'Lights', 'children': lights})
    with open(path, 'w') as f:
        f.write(json.dumps(doc, indent=1, ensure_ascii=False) + ('\n' if text.endswith('\n') else ''))
    print(f'{name}: {len(infos)} renderers, {len(probes)} probes, {len(lights)} lights')


def frange(start, stop, step):
    x = start
    while x < stop:
        yield x
        x += step


if __name__ == '__main__':
    for name, piece in PIECES.items():
        bake(name, piece)
