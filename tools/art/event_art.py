#!/usr/bin/env python3
"""Writes the event stages' art under assets/art/event/: the refill and winter
backdrops, the cats' paws that take panels away, the white cat, the advent
calendar with its 25 entry pictures, stamp and ribbon, and the gift box.

    python3 tools/art/event_art.py
"""

import math

import art_kit as K
from art_kit import INK, INK_SOFT, CREAM, WHITE, GOLD, GOLD_DEEP, P, g, f

OUT = "event"
W, H = K.BW, K.BH
RED, RED_DEEP, GREEN, GREEN_DEEP = "#ff7a7a", "#e0505a", "#7cc48a", "#4fa060"


# ---- backdrops ----------------------------------------------------------------------------------


def bg_refill():
    """A warm dining corner: lamps above, a checked tablecloth below."""
    defs, b = K.bg_base("#fff6e8", "#fff0dc", "#ffe0c0", (414, 880), 0.55)
    for x, l in ((180, 160), (414, 110), (648, 160)):
        b.append(P("M%d 0 L%d %d" % (x, x, l), "none", INK_SOFT, 5))
        b.append(P("M%d %d C%d %d %d %d %d %d Z" % (x - 60, l + 60, x - 56, l - 6, x + 56, l - 6, x + 60, l + 60),
                   "#ffb27a", INK, 6))
        b.append(K.circle(x, l + 66, 16, "#fff3b0", INK, 4))
        b.append(K.circle(x, l + 80, 60, "#fff3b0", None, 0, ' opacity="0.25"'))
    for x, y in ((110, 520), (720, 640), (90, 1180), (740, 1260)):
        b.append(K.paw_print(x, y, 22, INK, opacity=0.06))
    # tablecloth with a gingham pattern
    b.append('<rect x="0" y="1480" width="828" height="312" fill="#fff8ef"/>')
    for i in range(9):
        b.append('<rect x="%d" y="1480" width="46" height="312" fill="#ff9c9c" opacity="0.35"/>' % (i * 96 + 20))
    for j in range(4):
        b.append('<rect x="0" y="%d" width="828" height="40" fill="#ff9c9c" opacity="0.35"/>' % (1500 + j * 80))
    b.append(P("M0 1480 L828 1480", "none", INK_SOFT, 6))
    for x, c in ((150, "#72c8f8"), (680, "#ff9cc6")):
        b.append(P("M%d 1560 L%d 1560 C%d 1610 %d 1630 %d 1630 C%d 1630 %d 1610 %d 1560 Z" % (
            x - 80, x + 80, x + 78, x + 50, x, x - 50, x - 78, x - 80), c, INK, 6))
        b.append(g(K.B.emblem_paw(WHITE).replace('stroke="%s"' % INK, 'stroke="none"'), x, 1596, 0.8,
                   opacity=0.8))
        b.append(K.ellipse(x, 1558, 80, 12, "#ffe0c0", INK, 5))
    return K.svg(W, H, b, defs)


def bg_winter():
    defs, b = K.bg_base("#dfe6ff", "#eef2ff", "#dfeaf8", (414, 880), 0.5)
    # string lights across the top
    wire = K.garland_path((-10, 70), (414, 100), (838, 70), 150)
    b.append(P(wire, "none", INK_SOFT, 4))
    cols = (RED, GOLD, "#72c8f8", "#9edc7a", "#ff9cc6")
    for i in range(13):
        x, y = K.garland_point((-10, 70), (414, 100), (838, 70), 150, i / 12.0)
        c = cols[i % len(cols)]
        b.append(K.circle(x, y + 16, 24, c, None, 0, ' opacity="0.25"'))
        b.append(P(K.rounded_rect(x - 6, y - 2, 12, 10, 3), "#b8aca4", INK, 3))
        b.append(K.ellipse(x, y + 18, 10, 14, c, INK, 4))
    for x, y, r in ((80, 260, 12), (300, 300, 8), (560, 260, 10), (760, 330, 14), (60, 700, 9), (770, 820, 10),
                    (70, 1140, 12), (760, 1230, 9), (200, 1380, 8), (640, 1360, 10)):
        b.append(K.snowflake(x, y, r, WHITE, opacity=0.95))
    b.append(K.hills(1500, WHITE, 1, 60))
    b.append(K.hills(1600, "#eaf2fb", 1, 36, 1))
    for x, s in ((90, 1.1), (740, 1.25)):
        y = 1560
        for w, dy in ((62, 0), (50, -56), (36, -104)):
            b.append(P(K.rounded_poly([(x - w * s, y + dy * s), (x, y + (dy - 84) * s), (x + w * s, y + dy * s)], 10),
                       GREEN, INK, 5))
            b.append(P("M%s %s C%s %s %s %s %s %s" % (f(x - w * s * 0.8), f(y + dy * s - 4), f(x - 10),
                                                      f(y + dy * s - 16), f(x + 10), f(y + dy * s - 16),
                                                      f(x + w * s * 0.8), f(y + dy * s - 4)), "none", WHITE, 7))
        b.append(K.star(x, y - 196 * s, 16 * s, GOLD, 4))
    for x, w, h, c in ((300, 80, 60, "#ff9cc6"), (520, 70, 52, "#72c8f8"), (410, 60, 44, "#ffd970")):
        b.append(gift(x, 1690, w, h, c))
    return K.svg(W, H, b, defs)


def gift(cx, base, w, h, col, ribbon=GOLD, lid=True):
    """A wrapped box standing on `base`, centred on cx."""
    x0 = cx - w / 2
    y0 = base - h
    b = [P(K.rounded_rect(x0, y0, w, h, w * 0.1), col, INK, 6),
         P("M%s %s L%s %s" % (f(cx), f(y0), f(cx), f(base)), "none", ribbon, w * 0.16)]
    if lid:
        b.append(P(K.rounded_rect(x0 - w * 0.06, y0 - h * 0.06, w * 1.12, h * 0.28, w * 0.06), col, INK, 6))
        b.append(P("M%s %s L%s %s" % (f(cx), f(y0 - h * 0.06), f(cx), f(y0 + h * 0.22)), "none", ribbon, w * 0.16))
    bw = w * 0.3
    b.append(P("M%s %s C%s %s %s %s %s %s Z M%s %s C%s %s %s %s %s %s Z" % (
        f(cx), f(y0 - h * 0.06), f(cx - bw * 1.4), f(y0 - h * 0.5), f(cx - bw * 1.6), f(y0), f(cx), f(y0 - h * 0.06),
        f(cx), f(y0 - h * 0.06), f(cx + bw * 1.4), f(y0 - h * 0.5), f(cx + bw * 1.6), f(y0), f(cx),
        f(y0 - h * 0.06)), ribbon, INK, 5))
    return "".join(b)


# ---- paws ----------------------------------------------------------------------------------------------
# 384 x 384: the paw's middle is the picture's middle, the arm comes in from the
# upper left (flip it for the right paw).


def paw(fur, closed, long=False):
    # The long paw is the same paw in a picture three times as wide, its arm reaching to the
    # picture's corner: on the board its arm comes from beyond the screen's edge.
    o = 384 if long else 0
    top, fr, deep, light, _ = K.FURS[fur]
    defs = K.lin("arm", [(0, top, 1), (1, fr, 1)], 0, 0, 1, 1)
    arm = "M-40 -40 L%s %s" % (f(160 + o), f(160 + o))
    stripes = P("M34 10 L60 36 M74 50 L100 76 M12 50 L34 72", "none", deep, 8)
    b = [P(arm, "none", INK, 86), P(arm, "none", "url(#arm)", 72), g(stripes, o, o) if long else stripes]
    cx, cy = 192 + o, 192 + o
    if closed:
        b.append(K.ellipse(cx, cy, 76, 66, fr, INK, 7))
        for i in range(3):
            x = cx - 30 + i * 30
            b.append(P("M%s %s C%s %s %s %s %s %s" % (f(x), f(cy + 34), f(x - 2), f(cy + 22), f(x - 2), f(cy + 12),
                                                      f(x + 2), f(cy + 4)), "none", INK, 5))
        b.append(K.ellipse(cx - 14, cy - 24, 22, 10, WHITE, None, 0, ' opacity="0.45"'))
    else:
        b.append(K.ellipse(cx, cy, 86, 76, fr, INK, 7))
        pad = "#ff7f9a" if fur == "red" else K.PINK
        b.append(P("M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z" % (
            f(cx), f(cy), f(cx + 40), f(cy), f(cx + 52), f(cy + 46), f(cx), f(cy + 48), f(cx - 52),
            f(cy + 46), f(cx - 40), f(cy), f(cx), f(cy)), pad, INK, 4))
        for x, y in ((-48, -18), (-19, -46), (19, -46), (48, -18)):
            b.append(K.ellipse(cx + x, cy + y, 15, 18, pad, INK, 4))
        b.append(K.ellipse(cx - 24, cy + 6, 8, 5, WHITE, None, 0, ' opacity="0.6"'))
    return K.svg(384 + 2 * o, 384 + 2 * o, b, defs)


# ---- the white cat ---------------------------------------------------------------------------------


def white_cat():
    sh = [K.shadow(128, 240, 96, 11, 0.16)]
    K.write(OUT, "whitecat_sit", K.kitten_svg("sit", "white", extras_before=sh, hat="winter"))
    K.write(OUT, "whitecat_sit_plain", K.kitten_svg("sit", "white", extras_before=sh))
    mark = g([P("M0 -30 L0 2", "none", INK, 16) + P("M0 -30 L0 2", "none", GOLD, 8),
              K.circle(0, 18, 7, GOLD, INK, 4)], 226, 46)
    K.write(OUT, "whitecat_react", K.kitten_svg("sit_happy", "white", extras_before=sh, extras_after=[mark],
                                                hat="winter"))
    K.write(OUT, "whitecat_react_plain", K.kitten_svg("sit_happy", "white", extras_before=sh, extras_after=[mark]))


# ---- advent calendar -------------------------------------------------------------------------------------

CW, CH = 640, 720
CELL = 104


def calendar_cell_xy(n):
    """Top-left corner of entry n (1..25) on the calendar board."""
    i = n - 1
    return 50 + (i % 5) * (CELL + 4), 150 + (i // 5) * (CELL + 4)


def calendar_board():
    defs, b = K.plate("board", 12, 30, 616, 670, 44, "#fff8ef", "#ffe7cc", 8, 12, "#e6c49e")
    d, rb = K.ribbon("rib", 320, 62, 420, 70, "#ff9a9a", RED_DEEP)
    defs += d
    b += rb
    b.append(P(K.rounded_rect(40, 140, 560, 548, 28), "#f6e0c8", INK_SOFT, 4))
    cols = ("#ffe0e0", "#e6f6e6", "#fff3cc", "#e6f0ff", "#ffe8f4")
    for n in range(1, 26):
        x, y = calendar_cell_xy(n)
        b.append(P(K.rounded_rect(x, y, CELL, CELL, 16), cols[(n - 1) % 5], INK, 4))
        b.append(K.number(str(n), x + CELL / 2, y + CELL / 2 + 2, 34, INK_SOFT, WHITE, 2.2, 1.2))
    # holly in the corners of the ribbon
    for x in (80, 560):
        b.append(holly(x, 60, 1.0))
    return K.svg(CW, CH, b, defs)


def holly(cx, cy, s):
    leaf = "M0 0 C8 -10 22 -12 30 -6 C26 -2 28 4 34 6 C24 12 8 10 0 0 Z"
    return g([P(leaf, GREEN, INK, 4), g(P(leaf, GREEN_DEEP, INK, 4), rot=150),
              K.circle(4, -6, 7, RED, INK, 3), K.circle(-6, 2, 7, RED, INK, 3)], cx, cy, s)


def calendar_box():
    """The closed little door over an entry not yet earned."""
    defs = K.lin("d", [(0, "#fff3e4", 1), (1, "#f2d4b4", 1)])
    b = [P(K.rounded_rect(4, 4, 96, 96, 16), "url(#d)", INK, 5),
         P(K.rounded_rect(14, 14, 76, 76, 10), "none", "#d8b08c", 3),
         K.circle(78, 54, 5, GOLD, INK, 2.5)]
    return K.svg(104, 104, b, defs)


def calendar_stamp():
    """The stamp over an earned entry: a red paw in a ring."""
    b = [K.circle(52, 52, 42, "none", RED_DEEP, 6, ' opacity="0.85"'),
         g(K.B.emblem_paw(RED_DEEP).replace('stroke="%s"' % INK, 'stroke="none"'), 52, 54, 1.5, opacity=0.85)]
    return K.svg(104, 104, b)


def calendar_complete():
    defs, b = K.ribbon("rib", 300, 80, 420, 96, "#fff1a8", GOLD_DEEP)
    for x, s in ((132, 20), (468, 20)):
        b.append(K.star(x, 80, s, GOLD, 4))
    b.append(K.sparkle(300, 18, 14, GOLD, INK, 2.5))
    b.append(K.sparkle(80, 150, 10, GOLD, INK, 2))
    b.append(K.sparkle(520, 150, 10, GOLD, INK, 2))
    return K.svg(600, 170, b, defs)


def gift_box(open_):
    S = 220
    b = [K.shadow(110, 204, 80, 10)]
    if open_:
        b.append(gift(110, 200, 130, 100, "#ff9cc6", GOLD, lid=False))
        b.append(g(P(K.rounded_rect(-74, -16, 148, 30, 8), "#ff9cc6", INK, 6) +
                   P("M0 -16 L0 14", "none", GOLD, 20), 70, 66, rot=-24))
        for x, y, s in ((110, 70, 18), (60, 50, 10), (160, 40, 12)):
            b.append(K.sparkle(x, y, s, GOLD, INK, 2.2))
    else:
        b.append(gift(110, 200, 130, 110, "#ff9cc6", GOLD))
    return K.svg(S, S, b)


# ---- the 25 entries ---------------------------------------------------------------------------------------
# Winter goods, each on a 120 px canvas around (60, 62).


def item(n):
    c = 60
    b = []
    if n == 1:  # mitten
        b += [P("M40 30 C40 14 76 14 78 32 L80 70 L40 70 Z", RED, INK, 5),
              P("M40 46 C26 42 22 58 34 66 L40 70", RED, INK, 5),
              P(K.rounded_rect(34, 70, 52, 22, 8), WHITE, INK, 5)]
    elif n == 2:  # stocking
        b += [P("M46 20 L78 20 L78 64 C78 86 60 100 36 96 C22 92 22 76 36 72 L46 66 Z", RED, INK, 5),
              P(K.rounded_rect(40, 14, 44, 20, 8), WHITE, INK, 5)]
    elif n == 3:  # candy cane
        d = "M72 100 L72 40 C72 16 40 16 40 36"
        b += [P(d, "none", INK, 22), P(d, "none", WHITE, 13), P(d, "none", RED, 13, ' stroke-dasharray="8 9"')]
    elif n == 4:  # bell
        b.append(g(K.B.emblem_bell(GOLD), c, 64, 2.2))
        b.append(holly(60, 26, 0.7))
    elif n == 5:  # star ornament
        b.append(K.star(c, 64, 40, GOLD, 6))
        b.append(P("M60 10 L60 22", "none", INK_SOFT, 4))
    elif n in (6, 19):  # baubles
        col = RED if n == 6 else "#72c8f8"
        b += [P(K.rounded_rect(52, 18, 16, 14, 4), "#d8cfc8", INK, 4), K.circle(c, 66, 36, col, INK, 6),
              P("M28 62 C44 72 76 72 92 62", "none", WHITE, 6, ' opacity="0.8"'),
              K.ellipse(46, 50, 9, 6, WHITE, None, 0, ' opacity="0.7"')]
    elif n == 7:  # a cat-shaped cookie
        b += [P("M26 40 L30 16 L48 32 C54 30 66 30 72 32 L90 16 L94 40 C104 60 92 96 60 96 C28 96 16 60 26 40 Z",
                "#e8b07a", INK, 5),
              P("M34 44 L36 28 L46 38 M86 44 L84 28 L74 38", "none", WHITE, 3),
              K.circle(46, 58, 4, INK, None, 0), K.circle(74, 58, 4, INK, None, 0),
              P("M52 72 C56 78 64 78 68 72", "none", WHITE, 4)]
    elif n == 8:  # snowman
        b += [K.circle(c, 78, 28, WHITE, INK, 5), K.circle(c, 38, 20, WHITE, INK, 5),
              K.circle(53, 35, 3, INK, None, 0), K.circle(67, 35, 3, INK, None, 0),
              P("M60 40 L74 44 L60 46 Z", "#ffb27a", INK, 2.5),
              K.tube("M42 54 C52 60 68 60 78 54", 8, RED, 4)]
    elif n == 9:  # holly
        b.append(holly(60, 62, 1.7))
    elif n == 10:  # little tree
        for w, dy in ((40, 0), (32, -26), (22, -48)):
            b.append(P(K.rounded_poly([(c - w, 90 + dy), (c, 46 + dy), (c + w, 90 + dy)], 6), GREEN, INK, 5))
        b.append(K.star(c, 18, 10, GOLD, 3))
        b.append(P(K.rounded_rect(54, 90, 12, 14, 3), "#c88a5a", INK, 4))
    elif n == 11:  # gift
        b.append(gift(c, 100, 64, 52, "#b8a8ff"))
    elif n == 12:  # cocoa cup
        b += [P("M30 44 L86 44 L80 96 C78 102 38 102 36 96 Z", "#ff9cc6", INK, 5),
              P("M84 56 C104 56 104 84 80 84", "none", INK, 5),
              K.ellipse(58, 44, 28, 8, "#a86a4a", INK, 4),
              K.circle(50, 40, 8, WHITE, INK, 3), K.circle(64, 38, 7, WHITE, INK, 3),
              P("M46 26 C40 18 52 14 46 6 M66 24 C60 16 72 12 66 4", "none", INK_SOFT, 3)]
    elif n == 13:  # scarf
        d = "M24 40 C50 56 76 56 96 40"
        b += [K.tube(d, 18, "#72c8f8", 5), P("M70 52 L74 100 L90 96 L84 48 Z", "#72c8f8", INK, 5),
              P("M74 100 L72 108 M80 98 L80 106 M86 96 L88 104", "none", INK, 3),
              P(d, "none", WHITE, 4, ' stroke-dasharray="4 8" opacity="0.8"')]
    elif n == 14:  # knitted hat
        b.append(g(K.winter_hat(), c - 124 * 0.58, 66 - 50 * 0.58, 0.58))
    elif n == 15:  # snowflake
        b.append(K.snowflake(c, 62, 40, INK, 12))
        b.append(K.snowflake(c, 62, 40, "#9fd0f4", 6))
    elif n == 16:  # candle
        b += [P(K.rounded_rect(46, 44, 28, 54, 6), WHITE, INK, 5), P("M60 44 L60 34", "none", INK, 3),
              P("M60 12 C70 24 70 34 60 36 C50 34 50 24 60 12 Z", GOLD, INK, 3),
              K.circle(60, 24, 22, "#fff3b0", None, 0, ' opacity="0.4"'),
              K.ellipse(60, 98, 26, 8, "#d8b08c", INK, 4)]
    elif n == 17:  # wreath
        b += [K.circle(c, 62, 34, "none", INK, 22), K.circle(c, 62, 34, "none", GREEN, 14),
              P("M60 92 L48 108 M60 92 L72 108", "none", RED, 7),
              K.circle(c, 94, 7, RED, INK, 3)]
        for a in range(0, 360, 60):
            b.append(K.circle(c + 34 * math.cos(math.radians(a)), 62 + 34 * math.sin(math.radians(a)), 4, RED, INK,
                              2))
    elif n == 18:  # bow
        b += [P("M60 56 C40 30 14 40 22 62 C28 78 46 72 60 60 Z", RED, INK, 5),
              P("M60 56 C80 30 106 40 98 62 C92 78 74 72 60 60 Z", RED, INK, 5),
              P("M54 62 L40 100 L50 96 L56 104 L60 64 Z M66 62 L80 100 L70 96 L64 104 L60 64 Z", RED_DEEP, INK, 4),
              K.circle(60, 58, 9, RED_DEEP, INK, 4)]
    elif n == 20:  # cake slice
        b += [P("M20 86 L96 86 L96 56 L20 70 Z", "#fff3e4", INK, 5),
              P("M20 70 L96 56 L76 40 Z", WHITE, INK, 5),
              P("M22 78 L96 68", "none", "#ff9cc6", 5),
              P("M70 44 C74 30 86 30 84 42 Z", RED, INK, 3)]
    elif n == 21:  # lantern
        b += [P("M60 10 L60 22", "none", INK, 4), P(K.rounded_rect(40, 22, 40, 12, 4), "#c8a080", INK, 4),
              P(K.rounded_rect(36, 34, 48, 56, 10), "#fff3b0", INK, 5),
              P("M48 34 L48 90 M72 34 L72 90", "none", INK_SOFT, 3),
              P(K.rounded_rect(40, 90, 40, 12, 4), "#c8a080", INK, 4),
              K.circle(60, 62, 30, "#fff3b0", None, 0, ' opacity="0.3"')]
    elif n == 22:  # toy drum
        b += [P("M26 44 L26 86 C26 100 94 100 94 86 L94 44 Z", RED, INK, 5),
              K.ellipse(60, 44, 34, 12, WHITE, INK, 5),
              P("M26 54 L42 90 L58 56 L76 92 L94 54", "none", GOLD, 4),
              P("M76 28 L100 8 M88 30 L108 18", "none", "#c88a5a", 6)]
    elif n == 23:  # fish cookie
        b.append(g(K.B.emblem_fish("#e8b07a"), c, 62, 2.4))
    elif n == 24:  # tree-top star
        b.append(K.circle(c, 60, 48, "#fff3b0", None, 0, ' opacity="0.5"'))
        b.append(K.star(c, 62, 46, GOLD, 6))
        b.append(K.sparkle(96, 22, 9, WHITE, INK, 2))
    else:  # 25: a golden cat bell, the last prize
        b.append(K.circle(c, 62, 50, "#fff3b0", None, 0, ' opacity="0.6"'))
        b.append(g(K.B.emblem_bell(GOLD), c, 70, 2.0))
        b.append(K.tube("M30 34 C46 44 74 44 90 34", 8, RED, 4))
        b.append(K.sparkle(22, 20, 10, GOLD, INK, 2))
        b.append(K.sparkle(100, 90, 8, GOLD, INK, 2))
    return K.svg(120, 120, b)


def main():
    start = len(K.WRITTEN)
    K.write(OUT, "bg_refill", bg_refill())
    K.write(OUT, "bg_winter", bg_winter())
    for fur in K.HOME_CATS:
        K.write(OUT, "paw_%s_open" % fur, paw(fur, False))
        K.write(OUT, "paw_%s_closed" % fur, paw(fur, True))
        K.write(OUT, "paw_%s_open_long" % fur, paw(fur, False, True))
        K.write(OUT, "paw_%s_closed_long" % fur, paw(fur, True, True))
    white_cat()
    K.write(OUT, "calendar_board", calendar_board())
    K.write(OUT, "calendar_box", calendar_box())
    K.write(OUT, "calendar_stamp", calendar_stamp())
    K.write(OUT, "calendar_complete", calendar_complete())
    for n in range(1, 26):
        K.write(OUT, "calendar_item_%02d" % n, item(n))
    K.write(OUT, "gift_box", gift_box(False))
    K.write(OUT, "gift_box_open", gift_box(True))
    K.write(OUT, "snowflake", K.svg(64, 64, [K.snowflake(32, 32, 26, INK, 8), K.snowflake(32, 32, 26, WHITE, 4)]))
    K.report(OUT, start)


if __name__ == "__main__":
    main()
