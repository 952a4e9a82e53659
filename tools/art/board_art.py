#!/usr/bin/env python3
"""Writes the board's art as SVG files under assets/art/board/.

Everything is plain shapes, paths, gradients and strokes so that the game's
rasteriser draws it exactly: no text elements (digits are stroked paths), no
filters, no clip paths, no <use>. Run it from anywhere:

    python3 tools/art/board_art.py

The palette and the style rules live in assets/art/STYLE.md.
"""

import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "..", "assets", "art", "board"))

# ---- palette -------------------------------------------------------------

INK = "#5b3f3c"        # the one outline colour of every piece of art
INK_SOFT = "#8a6660"   # plinths and soft inner lines
CREAM = "#fff8ef"      # highlights and light fills
WHITE = "#ffffff"
GOLD = "#ffd45c"
GOLD_DEEP = "#f0a830"

# Per level: (light top, deep bottom, emblem fill, rich flag). Neighbouring levels take colours
# that stay apart for red-green and blue-yellow colour blindness too: a level's hue jumps across
# the wheel from its neighbour's while the levels grow deeper toward 14 (the board's colour test
# measures them under simulated vision).
LEVELS = {
    1: ("#fef5ec", "#fde4cd", "#f3b99b", False),   # cream, paw
    2: ("#fce4cc", "#f7b879", "#7cc0f4", False),   # apricot, fish
    3: ("#c9ecfe", "#71cefd", "#ff8a6a", False),   # sky, yarn ball
    4: ("#feeeae", "#fcd129", "#f2576b", False),   # butter, heart
    5: ("#fcd3e7", "#f78ac0", "#ffffff", False),   # pink, flower
    6: ("#d0d5fe", "#8391fd", "#ffd45c", False),   # periwinkle, bell
    7: ("#f4c9bd", "#e37152", "#fff0a0", False),   # coral, moon
    8: ("#bfe6d9", "#56bd9c", "#ffffff", False),   # mint, cloud
    9: ("#cfe8b7", "#81c240", "#3f9e50", False),   # leaf, clover
    10: ("#efc3ee", "#d460d3", "#7fd3ff", False),  # orchid, present
    11: ("#fed980", "#fcb200", "#fff6d0", True),   # gold, star
    12: ("#fab197", "#f56430", "#ffe066", True),   # sunset, sun
    13: ("#eb80b3", "#d60067", "#9ff0ff", True),   # berry, gem
    14: ("#a193e9", "#4327d2", "#ffd45c", True),   # royal, crown
}

# ---- geometry helpers ----------------------------------------------------


def f(v):
    """Compact number formatting."""
    s = "%.2f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s == "-0" else s


def rounded_poly(points, r):
    """A closed path through the polygon's points with each corner rounded."""
    n = len(points)
    out = []
    for i in range(n):
        px, py = points[i - 1]
        cx, cy = points[i]
        nx, ny = points[(i + 1) % n]
        d1 = math.hypot(px - cx, py - cy)
        d2 = math.hypot(nx - cx, ny - cy)
        rr = min(r, d1 / 2, d2 / 2)
        ax, ay = cx + (px - cx) * rr / d1, cy + (py - cy) * rr / d1
        bx, by = cx + (nx - cx) * rr / d2, cy + (ny - cy) * rr / d2
        out.append(("M" if i == 0 else "L") + f(ax) + " " + f(ay))
        out.append("Q" + f(cx) + " " + f(cy) + " " + f(bx) + " " + f(by))
    return " ".join(out) + " Z"


def diamond(cx, cy, half, r):
    return rounded_poly([(cx, cy - half), (cx + half, cy), (cx, cy + half), (cx - half, cy)], r)


def rounded_rect(x, y, w, h, r):
    return rounded_poly([(x, y), (x + w, y), (x + w, y + h), (x, y + h)], r)


def star_points(cx, cy, outer, inner, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        a = math.radians(rot + i * 180.0 / n)
        rad = outer if i % 2 == 0 else inner
        pts.append((cx + rad * math.cos(a), cy + rad * math.sin(a)))
    return pts


def svg(w, h, body, defs=""):
    d = "<defs>%s</defs>" % defs if defs else ""
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n%s\n%s\n</svg>\n'
            % (w, h, w, h, d, body))


def pc(v):
    """Gradient coordinates and offsets as percentages: the rasteriser reads bare
    numbers as user-space units even in bounding-box gradients."""
    return f(v * 100) + "%"


def _stops(stops):
    return "".join('<stop offset="%s" stop-color="%s"%s/>' % (pc(o), c, (' stop-opacity="%s"' % f(a)) if a < 1 else "")
                   for o, c, a in stops)


def lin(id_, stops, x1=0, y1=0, x2=0, y2=1):
    return '<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s">%s</linearGradient>' % (
        id_, pc(x1), pc(y1), pc(x2), pc(y2), _stops(stops))


def rad(id_, stops, cx=0.5, cy=0.5, r=0.5):
    return '<radialGradient id="%s" cx="%s" cy="%s" r="%s">%s</radialGradient>' % (id_, pc(cx), pc(cy), pc(r),
                                                                                    _stops(stops))


def sparkle(cx, cy, s, fill=WHITE, stroke=None, sw=0):
    """A four-pointed twinkle."""
    k = s * 0.28
    d = ("M%s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Z" % (
        f(cx), f(cy - s), f(cx + k), f(cy - k), f(cx + s), f(cy), f(cx + k), f(cy + k), f(cx), f(cy + s),
        f(cx - k), f(cy + k), f(cx - s), f(cy), f(cx - k), f(cy - k), f(cx), f(cy - s)))
    st = ' stroke="%s" stroke-width="%s" stroke-linejoin="round"' % (stroke, f(sw)) if stroke else ""
    return '<path d="%s" fill="%s"%s/>' % (d, fill, st)


# ---- digits ----------------------------------------------------------------
# Centre lines on a grid 10 units tall (y down); drawn as thick round strokes.

DIGITS = {
    "0": (6.0, "M3 0 C6.3 0 6.3 10 3 10 C-0.3 10 -0.3 0 3 0 Z"),
    "1": (4.2, "M0.6 2.2 L2.9 0.2 L2.9 10"),
    "2": (6.0, "M0.5 2.6 C0.7 -0.7 5.8 -0.8 5.6 2.8 C5.4 5.3 1.9 7 0.3 10 L5.8 10"),
    "3": (6.0, "M0.5 1.3 C2.3 -0.6 5.7 0 5.4 2.6 C5.2 4.3 3.6 4.8 2.5 4.8 C4.3 4.8 5.9 5.7 5.7 7.6 "
                "C5.4 10.6 1.6 10.6 0.3 8.8"),
    "4": (6.3, "M4.4 10 L4.4 0.2 L0.2 7 L6.1 7"),
    "5": (6.0, "M5.4 0.2 L1.1 0.2 L0.6 4.5 C1.4 3.9 2.2 3.6 3 3.6 C4.8 3.6 5.9 4.9 5.9 6.8 C5.9 8.8 4.6 10 2.9 10 "
                "C1.8 10 0.9 9.6 0.2 8.8"),
    "6": (6.0, "M5.1 0.8 C2.3 -0.7 0.2 2.4 0.3 6.2 C0.4 9 2 10 3.1 10 C4.8 10 5.9 8.7 5.9 6.9 "
                "C5.9 5.1 4.7 4 3.1 4 C1.7 4 0.6 4.9 0.3 6.2"),
    "7": (6.0, "M0.2 0.2 L5.8 0.2 L2.4 10"),
    "8": (6.0, "M3 4.6 C0.7 4.6 0.7 0 3 0 C5.3 0 5.3 4.6 3 4.6 C0.1 4.6 0.1 10 3 10 C5.9 10 5.9 4.6 3 4.6 Z"),
}


def _mirror_path(d, w, h):
    """Point-reflects a path (x, y) -> (w - x, h - y): 6 becomes 9."""
    out = []
    for tok in d.replace(",", " ").split():
        out.append(tok)
    res, nums = [], []
    for tok in out:
        if tok[0].isalpha():
            cmd, rest = tok[0], tok[1:]
            res.append(cmd)
            if rest:
                nums.append(len(res))
                res.append(rest)
        else:
            nums.append(len(res))
            res.append(tok)
    # numbers come in x, y pairs for the commands used here (M L C Z)
    for k, idx in enumerate(nums):
        v = float(res[idx])
        res[idx] = f((w - v) if k % 2 == 0 else (h - v))
    s = ""
    for tok in res:
        s += tok if tok.isalpha() else (" " + tok)
    return s.strip()


DIGITS["9"] = (6.0, _mirror_path(DIGITS["6"][1], 6.0, 10.0))

DIGIT_GAP = 1.7  # between glyph boxes, in grid units


def number_width(text, gap=DIGIT_GAP):
    return sum(DIGITS[c][0] for c in text) + gap * (len(text) - 1)


def number(text, cx, cy, height, fg, bg, stroke=2.0, halo=1.7, gap=DIGIT_GAP):
    """A number centred on (cx, cy), `height` px tall, as two stroke passes."""
    s = height / 10.0
    w = number_width(text, gap)
    x0 = -w / 2.0
    paths = []
    x = x0
    for c in text:
        gw, d = DIGITS[c]
        paths.append((x, d))
        x += gw + gap
    g = '<g transform="translate(%s %s) scale(%s)" fill="none" stroke-linecap="round" stroke-linejoin="round">' % (
        f(cx), f(cy - height / 2.0), f(s))
    under = "".join('<path transform="translate(%s 0)" d="%s" stroke="%s" stroke-width="%s"/>' % (f(px), d, bg,
                                                                                                f(stroke + halo * 2))
                    for px, d in paths)
    over = "".join('<path transform="translate(%s 0)" d="%s" stroke="%s" stroke-width="%s"/>' % (f(px), d, fg, f(stroke))
                   for px, d in paths)
    return g + under + over + "</g>"


# ---- emblems -----------------------------------------------------------------
# Drawn around (0, 0) in a box of about -20..20, outlined with INK.

def E(body, sw=3.2):
    return '<g stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round">%s</g>' % (INK, f(sw),
                                                                                                      body)


def emblem_paw(c):
    toes = "".join('<ellipse cx="%s" cy="%s" rx="5.2" ry="6.2" fill="%s"/>' % (f(x), f(y), c)
                   for x, y in ((-13, -6), (-5, -14), (5, -14), (13, -6)))
    pad = '<path d="M0 -2 C9 -2 15 8 12 13 C9 17 4 14 0 14 C-4 14 -9 17 -12 13 C-15 8 -9 -2 0 -2 Z" fill="%s"/>' % c
    return E(toes + pad)


def emblem_fish(c):
    body = '<path d="M-14 0 C-8 -12 8 -12 13 0 C8 12 -8 12 -14 0 Z" fill="%s"/>' % c
    tail = '<path d="M12 0 L21 -8 C19 -3 19 3 21 8 Z" fill="%s"/>' % c
    eye = '<circle cx="-6" cy="-2" r="2.2" fill="%s" stroke="none"/>' % INK
    fin = '<path d="M0 -5 C3 -2 3 2 0 5" fill="none"/>'
    return E(tail + body + fin) + eye


def emblem_yarn(c):
    ball = '<circle cx="0" cy="0" r="15" fill="%s"/>' % c
    lines = ('<path d="M-12 -8 C-4 -4 4 4 8 13 M-15 0 C-6 2 2 8 3 15 M-6 -14 C2 -8 10 -2 15 2 '
             'M2 -15 C8 -10 13 -6 14 -6" fill="none" stroke-width="2.4"/>')
    thread = '<path d="M12 9 C18 14 14 19 20 20" fill="none"/>'
    return E(ball + lines + thread)


def emblem_heart(c):
    return E('<path d="M0 16 C-10 8 -18 2 -18 -6 C-18 -13 -12 -17 -7 -17 C-3 -17 -1 -14 0 -12 '
             'C1 -14 3 -17 7 -17 C12 -17 18 -13 18 -6 C18 2 10 8 0 16 Z" fill="%s"/>' % c) + \
        '<ellipse cx="-9" cy="-8" rx="3.5" ry="2.4" fill="%s" opacity="0.8"/>' % WHITE


def emblem_flower(c):
    petals = "".join('<circle cx="%s" cy="%s" r="8" fill="%s"/>' % (f(10 * math.cos(math.radians(a))),
                                                                   f(10 * math.sin(math.radians(a))), c)
                     for a in range(-90, 270, 72))
    return E(petals + '<circle cx="0" cy="0" r="6.5" fill="%s"/>' % GOLD)


def emblem_bell(c):
    bell = '<path d="M-15 9 C-12 6 -12 -2 -10 -7 C-8 -13 -4 -15 0 -15 C4 -15 8 -13 10 -7 C12 -2 12 6 15 9 Z" ' \
           'fill="%s"/>' % c
    clap = '<circle cx="0" cy="12" r="4" fill="%s"/>' % GOLD_DEEP
    knob = '<circle cx="0" cy="-17" r="3" fill="%s"/>' % c
    band = '<path d="M-13 4 L13 4" fill="none" stroke-width="2.4"/>'
    return E(clap + bell + knob + band)


def emblem_moon(c):
    moon = '<path d="M4 -17 C-8 -17 -16 -8 -16 2 C-16 12 -7 18 3 18 C10 18 15 14 17 9 C5 12 -4 4 -2 -6 ' \
           'C-1 -11 1 -15 4 -17 Z" fill="%s"/>' % c
    return E(moon) + sparkle(12, -8, 5.5, GOLD, INK, 1.6)


def emblem_cloud(c):
    return E('<path d="M-16 12 C-22 12 -22 2 -15 1 C-16 -7 -6 -11 -1 -5 C2 -13 15 -12 14 -2 C21 -2 22 12 15 12 Z" '
             'fill="%s"/>' % c)


def emblem_clover(c):
    leaf = '<path d="M0 0 C-3 -6 -12 -7 -12 -13 C-12 -18 -5 -19 -3 -15 C-2 -19 4 -19 4 -14 C4 -8 -1 -5 0 0 Z" ' \
           'fill="%s"/>' % c
    leaves = "".join('<g transform="rotate(%d)">%s</g>' % (a, leaf) for a in (0, 90, 180, 270))
    stem = '<path d="M2 3 C6 10 8 14 14 17" fill="none"/>'
    return E(stem + '<g transform="rotate(45)">%s</g>' % leaves)


def emblem_present(c):
    box = rounded_rect(-14, -6, 28, 22, 3)
    lid = rounded_rect(-16, -11, 32, 8, 2.5)
    bow = '<path d="M0 -11 C-4 -20 -14 -19 -10 -12 Z M0 -11 C4 -20 14 -19 10 -12 Z" fill="%s"/>' % GOLD
    return E('<path d="%s" fill="%s"/><path d="%s" fill="%s"/>' % (box, c, lid, c) +
             '<path d="M-3 -11 L3 -11 L3 16 L-3 16 Z" fill="%s"/>' % GOLD + bow)


def emblem_star(c):
    return E('<path d="%s" fill="%s"/>' % (rounded_poly(star_points(0, 1, 19, 8.5), 2.5), c)) + \
        sparkle(14, -13, 4.5, WHITE)


def emblem_sun(c):
    rays = "".join('<path d="%s" fill="%s"/>' % (rounded_poly([
        (19 * math.cos(math.radians(a)), 19 * math.sin(math.radians(a))),
        (11 * math.cos(math.radians(a + 14)), 11 * math.sin(math.radians(a + 14))),
        (11 * math.cos(math.radians(a - 14)), 11 * math.sin(math.radians(a - 14)))], 1.5), c)
        for a in range(0, 360, 45))
    face = '<circle cx="0" cy="0" r="11" fill="%s"/>' % c
    smile = '<path d="M-4 2 C-2 5 2 5 4 2" fill="none" stroke-width="2"/>'
    eyes = '<circle cx="-4" cy="-3" r="1.6" fill="%s" stroke="none"/><circle cx="4" cy="-3" r="1.6" fill="%s" ' \
           'stroke="none"/>' % (INK, INK)
    return E(rays + face + smile) + eyes


def emblem_gem(c):
    outer = [(-10, -14), (10, -14), (18, -4), (0, 18), (-18, -4)]
    return E('<path d="%s" fill="%s"/>' % (rounded_poly(outer, 2), c) +
             '<path d="M-18 -4 L18 -4 M-6 -14 L-7 -4 L0 18 L7 -4 L6 -14" fill="none" stroke-width="2"/>') + \
        '<path d="M-12 -6 L-8 -12 L-4 -6 Z" fill="%s" opacity="0.8"/>' % WHITE


def emblem_crown(c):
    crown = [(-18, 12), (-19, -10), (-9, 0), (0, -16), (9, 0), (19, -10), (18, 12)]
    jewels = ('<circle cx="0" cy="5" r="3.2" fill="#ff6f9a"/><circle cx="-10" cy="6" r="2.4" fill="#7ad8ff"/>'
              '<circle cx="10" cy="6" r="2.4" fill="#8ae07a"/>')
    tips = "".join('<circle cx="%s" cy="%s" r="2.8" fill="%s"/>' % (x, y, CREAM) for x, y in ((-19, -12), (0, -18),
                                                                                                 (19, -12)))
    return E('<path d="%s" fill="%s"/>' % (rounded_poly(crown, 2.5), c) + jewels + tips)


EMBLEMS = {1: emblem_paw, 2: emblem_fish, 3: emblem_yarn, 4: emblem_heart, 5: emblem_flower, 6: emblem_bell,
           7: emblem_moon, 8: emblem_cloud, 9: emblem_clover, 10: emblem_present, 11: emblem_star, 12: emblem_sun,
           13: emblem_gem, 14: emblem_crown}

# ---- panels ------------------------------------------------------------------
# A panel is a rounded diamond on a 256 px canvas: the board stands on its corner,
# so each tile shows as a diamond whose emblem and number stay upright.

P = 256
PC = 128
PH = 122  # half diagonal of the face


def panel_face(level):
    top, deep, emb, rich = LEVELS[level]
    value = str(2 ** level)
    defs = lin("body", [(0, top, 1), (1, deep, 1)])
    defs += lin("gloss", [(0, WHITE, 0.75), (1, WHITE, 0)])
    if level == 14:
        defs += lin("rim", [(0, "#ff7a8a", 1), (0.2, "#ffb45c", 1), (0.4, "#ffe066", 1), (0.6, "#8ae07a", 1),
                            (0.8, "#7ad8ff", 1), (1, "#c79cff", 1)], 0, 0, 1, 1)
    body = []
    body.append('<path d="%s" fill="url(#body)" stroke="%s" stroke-width="6"/>' % (diamond(PC, PC, PH, 26), INK))
    # Inner rim: gold on the rich levels, a rainbow on the last one, cream elsewhere.
    rim = "url(#rim)" if level == 14 else (GOLD if rich else CREAM)
    rim_w = 7 if rich else 4
    body.append('<path d="%s" fill="none" stroke="%s" stroke-width="%d" opacity="%s"/>' % (
        diamond(PC, PC, PH - 12, 18), rim, rim_w, "1" if rich else "0.8"))
    # Gloss on the upper facet.
    gloss = "M%s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Z" % (
        f(PC - 88), f(PC - 6), f(PC), f(PC - 112), f(PC + 88), f(PC - 6),
        f(PC + 40), f(PC - 36), f(PC), f(PC - 34), f(PC - 40), f(PC - 36), f(PC - 88), f(PC - 6))
    body.append('<path d="%s" fill="url(#gloss)" opacity="0.55"/>' % gloss)
    # Sparkles on the rich levels.
    if rich:
        for x, y, s in ((PC - 70, PC - 4, 7), (PC + 72, PC + 2, 6), (PC - 30, PC + 70, 5), (PC + 36, PC - 66, 5)):
            body.append(sparkle(x, y, s, WHITE))
    # Emblem above the number.
    # (Emblem and number are sized to read on the smallest phone screens too.)
    ey = PC - 66
    es = 1.62
    # (The ids let a test measure the face's body without them.)
    body.append('<g id="emblem" transform="translate(%s %s) scale(%s)">%s</g>' % (f(PC), f(ey), f(es),
                                                                                 EMBLEMS[level](emb)))
    # The value: as large as the diamond allows.
    # Long numbers sit higher, where the diamond is wider, and closer together.
    heights = {1: 70, 2: 64, 3: 54, 4: 46, 5: 44}
    lows = {1: 16, 2: 16, 3: 14, 4: 8, 5: 4}
    gap = 1.2 if len(value) == 5 else DIGIT_GAP
    h = heights[len(value)]
    ny = PC + lows[len(value)]
    # keep the number inside the diamond: width at its lower edge
    max_w = 2 * (PH - 18 - (ny + h / 2 - PC)) - 8
    w = number_width(value, gap) * h / 10.0 + h * 0.4
    if w > max_w:
        h = h * max_w / w
    if rich:
        body.append('<g id="value">%s</g>' % number(value, PC, ny, h, WHITE, INK, 2.0, 1.6, gap))
    else:
        body.append('<g id="value">%s</g>' % number(value, PC, ny, h, INK, WHITE, 2.0, 1.5, gap))
    return svg(P, P, "\n".join(body), defs)


def panel_base():
    defs = rad("shade", [(0, INK, 0.35), (0.7, INK, 0.18), (1, INK, 0)], 0.5, 0.55, 0.55)
    body = ['<path d="%s" fill="url(#shade)"/>' % diamond(PC, PC + 14, PH + 8, 30),
            '<path d="%s" fill="%s" stroke="%s" stroke-width="6"/>' % (diamond(PC, PC + 10, PH, 26), INK_SOFT, INK)]
    return svg(P, P, "\n".join(body), defs)


def cell():
    # An empty slot in the tray; square, the scene turns it with the board.
    defs = rad("slot", [(0, "#f7e8d8", 1), (0.8, "#ecd3bd", 1), (1, "#e2c4ab", 1)])
    body = '<path d="%s" fill="url(#slot)" stroke="#d9b79c" stroke-width="4"/>' % rounded_rect(4, 4, 120, 120, 20)
    body += '<path d="%s" fill="none" stroke="%s" stroke-width="3" opacity="0.5"/>' % (
        rounded_rect(12, 12, 104, 104, 14), WHITE)
    return svg(128, 128, body, defs)


def frame():
    # The tray, square: 490 px for 4.9 world units; the floor spans the middle 4.5.
    S = 490
    defs = lin("rim", [(0, "#ffe7c7", 1), (1, "#f3bf8e", 1)], 0, 0, 1, 1)
    defs += lin("floor", [(0, "#fbefe2", 1), (1, "#f1dcc6", 1)], 0, 0, 1, 1)
    body = ['<path d="%s" fill="url(#rim)" stroke="%s" stroke-width="8"/>' % (rounded_rect(6, 6, S - 12, S - 12, 44),
                                                                             INK),
            '<path d="%s" fill="none" stroke="%s" stroke-width="5" opacity="0.7"/>' % (
                rounded_rect(16, 16, S - 32, S - 32, 36), CREAM),
            '<path d="%s" fill="url(#floor)" stroke="%s" stroke-width="5"/>' % (rounded_rect(20, 20, S - 40, S - 40,
                                                                                             28), INK_SOFT)]
    return svg(S, S, "\n".join(body), defs)


# ---- the cat ---------------------------------------------------------------------
# Drawn facing left on a 256 px canvas; the right-facing art is its mirror.

FUR = "#ffc98a"
FUR_DEEP = "#f4a35e"
FUR_LIGHT = "#fff3e4"
PINK = "#ff9fb0"


EYES = ((68, 11), (122, 13))  # centres and half widths of the eyes, facing left


def cat_face(open_eyes=True):
    """Head, ears and face of the sitting kitten, turned to the left."""
    b = []
    # ears: the near one upright, the far one set back
    b.append('<path d="M44 80 L36 18 C52 20 78 36 90 54 Z" fill="%s" stroke="%s" stroke-width="7" '
             'stroke-linejoin="round"/>' % (FUR, INK))
    b.append('<path d="M150 50 C164 32 188 20 202 22 L196 86 Z" fill="%s" stroke="%s" stroke-width="7" '
             'stroke-linejoin="round"/>' % (FUR, INK))
    b.append('<path d="M48 62 L44 32 C56 36 70 44 78 54 Z" fill="%s"/>' % PINK)
    b.append('<path d="M164 50 C172 40 184 34 190 36 L188 70 Z" fill="%s"/>' % PINK)
    # head, fuller on the far side
    b.append('<path d="M118 40 C176 40 210 70 206 110 C202 148 164 164 116 164 C70 164 34 146 34 106 '
             'C34 68 66 40 118 40 Z" fill="url(#fur)" stroke="%s" stroke-width="7"/>' % INK)
    b.append('<path d="M118 48 L120 66 M136 48 L136 66 M154 54 L148 68" fill="none" stroke="%s" '
             'stroke-width="6" stroke-linecap="round"/>' % FUR_DEEP)
    b.append('<path d="M186 90 L202 88 M188 108 L204 110" fill="none" stroke="%s" stroke-width="6" '
             'stroke-linecap="round"/>' % FUR_DEEP)
    # muzzle toward the left
    b.append('<ellipse cx="90" cy="128" rx="34" ry="24" fill="%s"/>' % FUR_LIGHT)
    for x, rx in EYES:
        if open_eyes:
            b.append('<ellipse cx="%d" cy="100" rx="%d" ry="16" fill="%s"/>' % (x, rx, INK))
            b.append('<circle cx="%d" cy="93" r="5" fill="%s"/>' % (x - 4, WHITE))
            b.append('<circle cx="%d" cy="106" r="2.4" fill="%s"/>' % (x + 3, WHITE))
    b.append('<ellipse cx="46" cy="126" rx="10" ry="7" fill="%s" opacity="0.7"/>' % PINK)
    b.append('<ellipse cx="152" cy="126" rx="12" ry="7" fill="%s" opacity="0.7"/>' % PINK)
    b.append('<path d="M84 116 L98 116 L91 124 Z" fill="%s" stroke="%s" stroke-width="3" '
             'stroke-linejoin="round"/>' % (PINK, INK))
    b.append('<path d="M91 124 C90 132 82 136 76 132 M91 124 C92 132 100 136 106 132" fill="none" '
             'stroke="%s" stroke-width="4" stroke-linecap="round"/>' % INK)
    b.append('<path d="M56 122 L22 114 M56 130 L24 134 M132 124 L166 118 M132 132 L164 138" fill="none" '
             'stroke="%s" stroke-width="3" stroke-linecap="round" opacity="0.7"/>' % INK)
    return b


def cat_sitting():
    defs = lin("fur", [(0, "#ffd7a6", 1), (1, FUR, 1)])
    b = []
    # tail curling round the far side
    tail = "M176 224 C222 224 236 186 218 156 C210 142 214 128 228 124"
    b.append('<path d="%s" fill="none" stroke="%s" stroke-width="26" stroke-linecap="round"/>' % (tail, INK))
    b.append('<path d="%s" fill="none" stroke="%s" stroke-width="17" stroke-linecap="round"/>' % (tail, FUR_DEEP))
    # body, seen a little from the side
    b.append('<path d="M80 236 C60 236 58 204 66 178 C74 150 96 136 130 136 C166 136 188 160 194 192 '
             'C198 222 184 236 164 236 Z" fill="url(#fur)" stroke="%s" stroke-width="7"/>' % INK)
    b.append('<path d="M84 232 C76 204 86 170 104 160 C120 168 124 200 120 232 Z" fill="%s"/>' % FUR_LIGHT)
    b.append('<path d="M166 150 C174 158 178 166 180 176 M176 196 C184 198 190 204 192 212" fill="none" '
             'stroke="%s" stroke-width="6" stroke-linecap="round"/>' % FUR_DEEP)
    # haunch and front paws
    b.append('<path d="M150 236 C136 228 138 196 160 190 C178 188 188 210 184 236 Z" fill="%s" stroke="%s" '
             'stroke-width="6" stroke-linejoin="round"/>' % (FUR, INK))
    for x in (80, 112):
        b.append('<ellipse cx="%d" cy="232" rx="17" ry="11" fill="%s" stroke="%s" stroke-width="6"/>' % (x, FUR_LIGHT,
                                                                                                       INK))
    b.extend(cat_face(True))
    return svg(256, 256, "\n".join(b), defs)


def cat_blink():
    # Closed eyes over patches of fur: laid over the sitting art to blink.
    b = []
    for x, rx in EYES:
        b.append('<ellipse cx="%d" cy="100" rx="%d" ry="18" fill="#ffd3a0"/>' % (x, rx + 4))
        b.append('<path d="M%d 102 C%d 110 %d 110 %d 102" fill="none" stroke="%s" stroke-width="5" '
                 'stroke-linecap="round"/>' % (x - rx, x - rx / 2, x + rx / 2, x + rx, INK))
    return svg(256, 256, "\n".join(b))


def cat_jump():
    defs = lin("fur", [(0, "#ffd7a6", 1), (1, FUR, 1)])
    b = []
    b.append('<path d="M190 168 C222 150 236 118 226 84" fill="none" stroke="%s" stroke-width="26" '
             'stroke-linecap="round"/>' % INK)
    b.append('<path d="M190 168 C222 150 236 118 226 84" fill="none" stroke="%s" stroke-width="17" '
             'stroke-linecap="round"/>' % FUR_DEEP)
    # back legs
    b.append('<ellipse cx="178" cy="212" rx="14" ry="24" transform="rotate(-30 178 212)" fill="%s" stroke="%s" '
             'stroke-width="6"/>' % (FUR_LIGHT, INK))
    # stretched body
    b.append('<path d="M70 168 C74 134 110 126 146 130 C184 134 206 156 200 186 C194 212 160 214 128 208 '
             'C96 202 66 198 70 168 Z" fill="url(#fur)" stroke="%s" stroke-width="7"/>' % INK)
    b.append('<path d="M150 136 C156 146 158 154 158 162 M176 146 C180 154 182 162 180 170" fill="none" '
             'stroke="%s" stroke-width="6" stroke-linecap="round"/>' % FUR_DEEP)
    # front legs reaching forward and down
    b.append('<ellipse cx="60" cy="214" rx="13" ry="24" transform="rotate(35 60 214)" fill="%s" stroke="%s" '
             'stroke-width="6"/>' % (FUR_LIGHT, INK))
    b.append('<ellipse cx="92" cy="222" rx="13" ry="22" transform="rotate(20 92 222)" fill="%s" stroke="%s" '
             'stroke-width="6"/>' % (FUR_LIGHT, INK))
    # head, tilted forward
    b.append('<g transform="rotate(-10 110 110) translate(-8 6)">')
    b.extend(cat_face(False))
    for x, rx in EYES:
        b.append('<path d="M%d 106 C%d 90 %d 90 %d 106" fill="none" stroke="%s" stroke-width="6" '
                 'stroke-linecap="round"/>' % (x - rx, x - rx / 2, x + rx / 2, x + rx, INK))
    b.append('<path d="M78 130 C82 144 100 144 104 130 Z" fill="%s" stroke="%s" stroke-width="4" '
             'stroke-linejoin="round"/>' % ("#ff7f95", INK))
    b.append('</g>')
    return svg(256, 256, "\n".join(b), defs)


def mirrored(doc):
    """The same art facing the other way."""
    head, defs, rest = doc.split("\n", 2)
    body = rest.rsplit("</svg>", 1)[0]
    return "%s\n%s\n<g transform=\"translate(256 0) scale(-1 1)\">\n%s</g>\n</svg>\n" % (head, defs, body)


# ---- effects ------------------------------------------------------------------------


def cat_effect():
    # A warm halo with twinkles round the cat; open at the bottom, where the cat
    # sits on its panel's number.
    defs = rad("halo", [(0, "#fff6c8", 0), (0.5, "#fff6c8", 0), (0.75, "#ffe27a", 0.7), (1, "#ffe27a", 0)])
    b = ['<path d="M40 200 A104 104 0 1 1 216 200" fill="none" stroke="url(#halo)" stroke-width="44" '
         'stroke-linecap="round" opacity="0.9"/>']
    for i, a in enumerate(range(-120, 121, 40)):
        r = 104 if i % 2 == 0 else 90
        s = 12 if i % 2 == 0 else 7
        b.append(sparkle(128 + r * math.sin(math.radians(a)), 128 - r * math.cos(math.radians(a)), s,
                         GOLD if i % 2 == 0 else "#fffbe8", INK if i % 2 == 0 else None, 2.2))
    return svg(256, 256, "\n".join(b), defs)


def fx_clean():
    # Soap bubbles bursting outward.
    defs = rad("bub", [(0, WHITE, 0.1), (0.75, "#bff3ff", 0.35), (1, "#7ad8ff", 0.9)], 0.4, 0.4, 0.6)
    b = []
    rnd = [(0, 96, 20), (40, 110, 13), (80, 92, 17), (125, 108, 12), (160, 96, 22), (205, 110, 13), (245, 92, 18),
           (290, 106, 14), (325, 96, 16)]
    for a, r, s in rnd:
        x = 128 + r * math.cos(math.radians(a))
        y = 128 + r * math.sin(math.radians(a))
        b.append('<circle cx="%s" cy="%s" r="%s" fill="url(#bub)" stroke="#5aaed6" stroke-width="2.5"/>' % (
            f(x), f(y), f(s)))
        b.append('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s" opacity="0.9"/>' % (
            f(x - s * 0.35), f(y - s * 0.4), f(s * 0.3), f(s * 0.18), WHITE))
    for a in (20, 140, 260):
        b.append(sparkle(128 + 70 * math.cos(math.radians(a)), 128 + 70 * math.sin(math.radians(a)), 10, WHITE,
                         "#5aaed6", 2))
    return svg(256, 256, "\n".join(b), defs)


def fx_change():
    # Two curved arrows chasing each other.
    b = []

    def arrow(rot, col):
        arc = "M128 38 A90 90 0 0 1 214 110"
        head = rounded_poly([(226, 100), (216, 140), (192, 112)], 3)
        return ('<g transform="rotate(%d 128 128)"><path d="%s" fill="none" stroke="%s" stroke-width="30" '
                'stroke-linecap="round"/><path d="%s" fill="none" stroke="%s" stroke-width="20" '
                'stroke-linecap="round"/><path d="%s" fill="%s" stroke="%s" stroke-width="5" '
                'stroke-linejoin="round"/></g>' % (rot, arc, INK, arc, col, head, col, INK))

    b.append(arrow(0, "#ff9cc6"))
    b.append(arrow(180, "#b8a8ff"))
    b.append(sparkle(128, 128, 14, WHITE, INK, 2.5))
    return svg(256, 256, "\n".join(b))


def fx_lvup():
    defs = lin("arrow", [(0, "#fff39a", 1), (1, "#ffb640", 1)])
    b = []
    shaft = rounded_poly([(128, 22), (200, 104), (160, 104), (160, 200), (96, 200), (96, 104), (56, 104)], 10)
    b.append('<path d="%s" fill="url(#arrow)" stroke="%s" stroke-width="8" stroke-linejoin="round"/>' % (shaft, INK))
    b.append('<path d="M112 120 L112 184" stroke="%s" stroke-width="10" stroke-linecap="round" opacity="0.8"/>' %
             WHITE)
    for x, y, s in ((46, 60, 14), (212, 58, 12), (40, 178, 10), (218, 170, 14)):
        b.append(sparkle(x, y, s, GOLD, INK, 2.2))
    return svg(256, 256, "\n".join(b), defs)


def fx_result():
    # A ring of golden light with rays; the middle stays clear for the number.
    defs = rad("ring", [(0, GOLD, 0), (0.55, GOLD, 0), (0.74, "#fff6c8", 1), (0.88, GOLD, 0.8), (1, GOLD, 0)])
    b = ['<circle cx="128" cy="128" r="126" fill="url(#ring)"/>']
    for a in range(0, 360, 30):
        long_ = a % 60 == 0
        r0, r1, w = 96, (126 if long_ else 114), (7 if long_ else 4)
        x0, y0 = 128 + r0 * math.cos(math.radians(a)), 128 + r0 * math.sin(math.radians(a))
        x1, y1 = 128 + r1 * math.cos(math.radians(a)), 128 + r1 * math.sin(math.radians(a))
        b.append('<path d="M%s %s L%s %s" stroke="#fff6c8" stroke-width="%d" stroke-linecap="round" '
                 'opacity="0.9"/>' % (f(x0), f(y0), f(x1), f(y1), w))
    for a in (45, 135, 225, 315):
        b.append(sparkle(128 + 92 * math.cos(math.radians(a)), 128 + 92 * math.sin(math.radians(a)), 13, WHITE,
                         GOLD_DEEP, 2))
    return svg(256, 256, "\n".join(b), defs)


# ---- stage backgrounds ------------------------------------------------------------------

BG = {
    1: ("#fff6ea", "#ffe6d4", "#ffd2b8", "#ffffff"),   # peach morning
    2: ("#eefbe6", "#cdeec0", "#a8dc96", "#ffffff"),   # meadow
    3: ("#f3ecff", "#dccfff", "#c2b0f4", "#fff6d6"),   # lavender dusk
    4: ("#e8f6ff", "#c6e6ff", "#9fd0f4", "#ffffff"),   # sky and bubbles
    5: ("#fff5d8", "#ffd9a0", "#f7b27e", "#fff0c0"),   # golden evening
}


def background(stage):
    W, H = 828, 1792
    top, mid, low, accent = BG[stage]
    defs = lin("sky", [(0, top, 1), (0.6, mid, 1), (1, low, 1)])
    defs += rad("glow", [(0, WHITE, 0.6), (1, WHITE, 0)])
    b = ['<rect x="0" y="0" width="%d" height="%d" fill="url(#sky)"/>' % (W, H),
         '<ellipse cx="414" cy="860" rx="520" ry="520" fill="url(#glow)"/>']
    # soft hills at the bottom
    b.append('<path d="M0 1520 C180 1440 330 1470 440 1510 C560 1550 700 1450 828 1480 L828 1792 L0 1792 Z" '
             'fill="%s" opacity="0.55"/>' % low)
    b.append('<path d="M0 1610 C160 1570 300 1600 420 1630 C560 1665 700 1590 828 1610 L828 1792 L0 1792 Z" '
             'fill="%s" opacity="0.6"/>' % mid)
    if stage in (1, 2, 4):
        for cx, cy, s in ((140, 260, 1.0), (650, 420, 0.8), (560, 1290, 0.7), (120, 1180, 0.6)):
            b.append('<g transform="translate(%d %d) scale(%s)" opacity="0.8">'
                     '<path d="M-90 30 C-130 30 -130 -20 -86 -22 C-84 -62 -20 -72 0 -34 C20 -70 90 -60 86 -18 '
                     'C130 -20 130 30 90 30 Z" fill="%s"/></g>' % (cx, cy, f(s), accent))
    if stage in (3, 5):
        for x, y, s in ((120, 180, 14), (300, 320, 9), (700, 220, 16), (610, 520, 8), (90, 640, 10),
                        (760, 1100, 10), (200, 1300, 8), (680, 1380, 12)):
            b.append(sparkle(x, y, s, accent))
        b.append('<g transform="translate(660 300) scale(3)" opacity="0.85">%s</g>' % (
            '<path d="M4 -17 C-8 -17 -16 -8 -16 2 C-16 12 -7 18 3 18 C10 18 15 14 17 9 C5 12 -4 4 -2 -6 '
            'C-1 -11 1 -15 4 -17 Z" fill="%s"/>' % accent))
    if stage == 4:
        for x, y, r in ((100, 820, 26), (740, 700, 34), (700, 1000, 18), (160, 1450, 22), (420, 200, 16)):
            b.append('<circle cx="%d" cy="%d" r="%d" fill="%s" opacity="0.35" stroke="%s" stroke-width="3"/>' % (
                x, y, r, WHITE, "#9fd0f4"))
    if stage == 2:
        for x, y in ((90, 1560), (250, 1650), (600, 1580), (760, 1680), (430, 1720)):
            b.append('<g transform="translate(%d %d) scale(0.9)" opacity="0.9">%s</g>' % (x, y,
                                                                                           emblem_flower("#ffffff")))
    # a trail of faint paw prints
    for i, (x, y) in enumerate(((90, 1000), (150, 930), (120, 850), (180, 780))):
        b.append('<g transform="translate(%d %d) rotate(%d) scale(0.9)" opacity="0.18">%s</g>' % (
            x, y, 20 if i % 2 else -10, emblem_paw(INK)))
    return svg(W, H, "\n".join(b), defs)


def main():
    os.makedirs(OUT, exist_ok=True)
    files = {}
    for level in range(1, 15):
        files["pnl_face_%02d" % level] = panel_face(level)
    files["pnl_base"] = panel_base()
    files["cell"] = cell()
    files["frame"] = frame()
    sit = cat_sitting()
    files["cat_l"] = sit
    files["cat_r"] = mirrored(sit)
    blink = cat_blink()
    files["cat_blink_l"] = blink
    files["cat_blink_r"] = mirrored(blink)
    jump = cat_jump()
    files["cat_jump_l"] = jump
    files["cat_jump_r"] = mirrored(jump)
    files["cat_effect"] = cat_effect()
    files["fx_clean"] = fx_clean()
    files["fx_change"] = fx_change()
    files["fx_lvup"] = fx_lvup()
    files["fx_result"] = fx_result()
    for stage in range(1, 6):
        files["bg_stage%d" % stage] = background(stage)
    for name, text in files.items():
        with open(os.path.join(OUT, name + ".svg"), "w") as fh:
            fh.write(text)
    print("wrote %d files to %s" % (len(files), OUT))


if __name__ == "__main__":
    main()
