#!/usr/bin/env python3
"""Writes the daily scenes' art under assets/art/daily/: five quiet backdrops
(garden, beach, night, snow, sweets), the goal panel plates and the goal-met mark.

    python3 tools/art/daily_art.py
"""

import math

import art_kit as K
from art_kit import INK, INK_SOFT, CREAM, WHITE, GOLD, GOLD_DEEP, P, g, f

OUT = "daily"
W, H = K.BW, K.BH

THEMES = ("garden", "beach", "night", "snow", "sweets")

# Plate colours per scene: top, deep, plinth.
PLATES = {
    "garden": ("#f4fff0", "#d2f0c4", "#a8d496"),
    "beach": ("#f0fbff", "#c8ecfa", "#94cce6"),
    "night": ("#f4f0ff", "#d8d0f6", "#a89ad8"),
    "snow": ("#ffffff", "#e4f0fa", "#b4cce0"),
    "sweets": ("#fff4f8", "#ffd6e6", "#eea8c4"),
}


def flower(x, y, s, col):
    return g(K.B.emblem_flower(col), x, y, s)


def garden():
    defs, b = K.bg_base("#f8fff0", "#e8f8da", "#c8ecb0")
    b.append(K.circle(120, 150, 70, "#fff3b0", None, 0, ' opacity="0.9"'))
    b.append(K.circle(120, 150, 100, "#fff3b0", None, 0, ' opacity="0.3"'))
    for cx, cy, s in ((560, 170, 0.9), (330, 300, 0.55)):
        b.append(P(K.cloud_path(cx, cy, s), WHITE, "none", 0, ' opacity="0.85"'))
    b.append(K.hills(1500, "#b4e29e", 0.7, 50))
    # a picket fence along the bottom
    for i in range(12):
        x = 10 + i * 72
        b.append(P(K.rounded_poly([(x, 1640), (x, 1520), (x + 22, 1496), (x + 44, 1520), (x + 44, 1640)], 6),
                   "#fff8ef", INK_SOFT, 5))
    b.append(P(K.rounded_rect(-10, 1556, 848, 22, 8), "#fff3e4", INK_SOFT, 5))
    b.append('<rect x="0" y="1630" width="828" height="162" fill="#a8dc90"/>')
    b.append(P("M0 1630 C200 1610 600 1650 828 1620", "none", "#8ccc78", 8))
    for x, y, c in ((80, 1660, "#ff9cc6"), (200, 1700, "#ffffff"), (340, 1650, "#ffd970"), (480, 1710, "#ff9cc6"),
                    (620, 1660, "#ffffff"), (750, 1700, "#ffd970")):
        b.append(P("M%d %d L%d %d" % (x, y + 10, x, y + 60), "none", "#6fb860", 5))
        b.append(flower(x, y, 1.0, c))
    # a butterfly, low on the left
    bx, by = 110, 1380
    b.append(g([K.ellipse(-14, -8, 16, 12, "#ffb8d8", INK, 4, ' transform="rotate(-30 -14 -8)"'),
                K.ellipse(14, -8, 16, 12, "#ffb8d8", INK, 4, ' transform="rotate(30 14 -8)"'),
                K.ellipse(-10, 8, 10, 8, "#ffd970", INK, 4), K.ellipse(10, 8, 10, 8, "#ffd970", INK, 4),
                P("M0 -12 L0 16", "none", INK, 6)], bx, by))
    return K.svg(W, H, b, defs)


def beach():
    defs, b = K.bg_base("#e6f7ff", "#f2fbff", "#ffeccc", (414, 880), 0.5)
    b.append(K.circle(700, 170, 64, "#fff0a0", None, 0, ' opacity="0.95"'))
    b.append(K.circle(700, 170, 96, "#fff0a0", None, 0, ' opacity="0.3"'))
    b.append(P(K.cloud_path(200, 220, 0.75), WHITE, "none", 0, ' opacity="0.9"'))
    for x, y in ((420, 150), (470, 190)):
        b.append(P("M%d %d C%d %d %d %d %d %d C%d %d %d %d %d %d" % (x - 20, y, x - 14, y - 10, x - 6, y - 10, x,
                                                                    y - 2, x + 6, y - 10, x + 14, y - 10, x + 20, y),
                   "none", INK_SOFT, 4, ' opacity="0.6"'))
    defs += K.lin("sea", [(0, "#9edcf6", 1), (1, "#6cc4ea", 1)])
    b.append('<path d="M0 1420 C140 1400 280 1440 414 1420 C548 1400 688 1440 828 1420 L828 1560 L0 1560 Z" '
             'fill="url(#sea)"/>')
    for y in (1450, 1500):
        b.append(P("M30 %d C70 %d 110 %d 150 %d M330 %d C370 %d 410 %d 450 %d M600 %d C640 %d 680 %d 720 %d" % (
            y, y - 10, y - 10, y, y + 10, y, y, y + 10, y, y - 10, y - 10, y), "none", WHITE, 5, ' opacity="0.7"'))
    defs += K.lin("sand", [(0, "#fff0d0", 1), (1, "#f6d6a4", 1)])
    b.append('<path d="M0 1560 C140 1530 300 1560 440 1550 C600 1540 700 1560 828 1540 L828 1792 L0 1792 Z" '
             'fill="url(#sand)"/>')
    b.append(P("M0 1560 C140 1530 300 1560 440 1550 C600 1540 700 1560 828 1540", "none", WHITE, 10,
               ' opacity="0.7"'))
    # a shell, a starfish and a beach ball
    b.append(g([P("M-30 10 C-30 -24 30 -24 30 10 Z", "#ffc2b0", INK, 5),
                P("M0 10 L0 -16 M-14 10 L-8 -14 M14 10 L8 -14", "none", INK_SOFT, 3)], 150, 1680))
    b.append(K.star(660, 1690, 34, "#ffb27a", 5, 0.45))
    bx, by, r = 420, 1680, 46
    b.append(K.circle(bx, by, r, WHITE, INK, 6))
    for i, c in enumerate(("#ff8a8a", "#72c8f8", "#ffd970")):
        a0 = math.radians(-90 + i * 120)
        a1 = math.radians(-30 + i * 120)
        b.append(P("M%s %s L%s %s A%s %s 0 0 1 %s %s Z" % (f(bx), f(by), f(bx + r * math.cos(a0)),
                                                          f(by + r * math.sin(a0)), f(r), f(r),
                                                          f(bx + r * math.cos(a1)), f(by + r * math.sin(a1))),
                   c, INK, 4))
    b.append(K.circle(bx, by, r, "none", INK, 6))
    b.append(P("M%s %s A30 30 0 0 1 %s %s" % (f(bx - 28), f(by - 18), f(bx - 6), f(by - 36)), "none", WHITE, 6,
               ' opacity="0.7"'))
    return K.svg(W, H, b, defs)


def night():
    defs, b = K.bg_base("#2a2f6a", "#3c418a", "#5a5aa8", (414, 880), 0.12)
    for x, y, s in ((90, 140, 10), (250, 90, 7), (360, 220, 6), (520, 120, 9), (700, 250, 7), (780, 90, 6),
                    (60, 420, 6), (760, 520, 8), (40, 1120, 7), (780, 1240, 6), (140, 1330, 5), (690, 1360, 7)):
        b.append(K.sparkle(x, y, s, "#fff6d6"))
    b.append(g('<path d="M4 -17 C-8 -17 -16 -8 -16 2 C-16 12 -7 18 3 18 C10 18 15 14 17 9 C5 12 -4 4 -2 -6 '
               'C-1 -11 1 -15 4 -17 Z" fill="#fff3b0"/>', 640, 180, 4.2))
    b.append(K.circle(640, 180, 110, "#fff3b0", None, 0, ' opacity="0.12"'))
    # roofs and lit windows along the bottom
    for x, w, h, c in ((-20, 220, 300, "#4a4a94"), (180, 200, 240, "#54549e"), (360, 240, 330, "#4a4a94"),
                       (580, 270, 260, "#54549e")):
        top = 1792 - h
        b.append(P(K.rounded_poly([(x, 1800), (x, top + 60), (x + w / 2, top), (x + w, top + 60), (x + w, 1800)], 10),
                   c, "#2a2f6a", 6))
        for wx, wy in ((x + w / 2 - 30, top + 110), (x + w / 2 + 10, top + 110), (x + w / 2 - 10, top + 190)):
            b.append(P(K.rounded_rect(wx, wy, 26, 34, 6), "#ffe7a0", "#2a2f6a", 4))
    for x, y in ((120, 1420), (300, 1380), (520, 1430), (720, 1400)):
        b.append(K.circle(x, y, 12, "#fff6a0", None, 0, ' opacity="0.25"'))
        b.append(K.circle(x, y, 5, "#fff6a0", None, 0))
    return K.svg(W, H, b, defs)


def snow():
    defs, b = K.bg_base("#eef6ff", "#f6faff", "#dfeaf6", (414, 880), 0.5)
    for x, y, r in ((80, 120, 14), (260, 220, 9), (460, 110, 12), (640, 200, 16), (760, 360, 10), (60, 520, 10),
                    (780, 760, 8), (50, 1000, 12), (760, 1180, 12), (120, 1300, 8), (330, 60, 8)):
        b.append(K.snowflake(x, y, r, "#b4d2ee", opacity=0.9))
    b.append(K.hills(1480, "#ffffff", 0.95, 70))
    b.append(K.hills(1580, "#e4f0fa", 1, 40, 1))
    for x, s in ((110, 1.0), (720, 1.2), (620, 0.8)):
        y = 1540 if x != 620 else 1560
        for i, (w, dy) in enumerate(((60, 0), (48, -54), (34, -100))):
            b.append(P(K.rounded_poly([(x - w * s, y + dy * s), (x, y + (dy - 80) * s), (x + w * s, y + dy * s)], 10),
                       "#7cc48a", INK, 5))
            b.append(P("M%s %s C%s %s %s %s %s %s" % (f(x - w * s * 0.8), f(y + dy * s - 4), f(x - 10), f(y + dy * s - 16),
                                                      f(x + 10), f(y + dy * s - 16), f(x + w * s * 0.8),
                                                      f(y + dy * s - 4)), "none", WHITE, 7))
    # a small snowman
    sx, sy = 400, 1640
    b.append(K.circle(sx, sy, 56, WHITE, INK, 6))
    b.append(K.circle(sx, sy - 80, 38, WHITE, INK, 6))
    b.append(K.circle(sx - 12, sy - 86, 4.5, INK, None, 0))
    b.append(K.circle(sx + 12, sy - 86, 4.5, INK, None, 0))
    b.append(P("M%d %d L%d %d L%d %d Z" % (sx - 4, sy - 76, sx - 30, sy - 70, sx - 4, sy - 68), "#ffb27a", INK, 3))
    b.append(K.tube("M%d %d C%d %d %d %d %d %d" % (sx - 36, sy - 50, sx - 10, sy - 40, sx + 10, sy - 40, sx + 36,
                                                   sy - 50), 12, "#ff8aa0", 5))
    return K.svg(W, H, b, defs)


def sweets():
    defs, b = K.bg_base("#fff0f6", "#fff6ee", "#ffe2ec", (414, 880), 0.5)
    # icing drips along the top
    d = "M0 0 L828 0 L828 90"
    for i in range(8, -1, -1):
        x = i * 103.5
        d += " C%s 90 %s %s %s %s C%s %s %s 90 %s 90" % (f(x + 70), f(x + 60), f(150 if i % 2 else 124), f(x + 50),
                                                          f(150 if i % 2 else 124), f(x + 40),
                                                          f(150 if i % 2 else 124), f(x + 30), f(x))
    b.append(P(d + " Z", "#ffc2da", INK_SOFT, 5))
    for x, y, c, r in ((120, 260, "#72c8f8", 0), (300, 330, "#ffd970", 40), (520, 250, "#9edc7a", -30),
                       (700, 330, "#ff9cc6", 20), (70, 1180, "#ffd970", 60), (760, 1100, "#72c8f8", -50),
                       (180, 1380, "#9edc7a", 10), (650, 1400, "#b8a8ff", 70)):
        b.append(g(P("M-12 0 L12 0", "none", c, 9), x, y, rot=r))
    # cake layers at the bottom
    for y, c in ((1520, "#ffd6a8"), (1600, "#ffb8cc"), (1680, "#fff3e4")):
        b.append(P("M0 %d C200 %d 600 %d 828 %d L828 1792 L0 1792 Z" % (y, y - 30, y + 30, y), c, INK_SOFT, 5))
    for x in (90, 260, 600, 740):
        b.append(P("M%d 1520 L%d 1420" % (x, x), "none", INK, 10) + P("M%d 1520 L%d 1420" % (x, x), "none", WHITE, 5))
        b.append(K.circle(x, 1400, 36, "#ff9cc6" if x < 400 else "#72c8f8", INK, 5))
        b.append(P("M%d 1400 C%d 1380 %d 1380 %d 1400 C%d 1424 %d 1424 %d 1404" % (
            x - 24, x - 20, x + 20, x + 22, x + 20, x - 14, x - 12), "none", WHITE, 6, ' opacity="0.8"'))
    b.append(K.circle(414, 1470, 30, "#ff6f7a", INK, 5))
    b.append(K.ellipse(406, 1462, 8, 6, WHITE, None, 0, ' opacity="0.7"'))
    b.append(P("M414 1442 C420 1420 430 1410 444 1404", "none", INK, 5))
    return K.svg(W, H, b, defs)


def goal_plate(theme):
    top, deep, plinth = PLATES[theme]
    defs, b = K.plate("p", 12, 40, 716, 200, 44, top, deep, 8, 12, plinth, WHITE)
    d, rb = K.ribbon("rib", 370, 44, 360, 60, "#ffb8cc", "#ff86aa")
    defs += d
    b += rb
    return K.svg(740, 270, b, defs)


def goal_done():
    """The mark shown when today's goal is met: a stamped paw in a ring with a tick."""
    S = 140
    b = [K.circle(70, 70, 58, "#fff8ef", "#4fb35a", 8),
         K.circle(70, 70, 46, "none", "#4fb35a", 3, ' opacity="0.8"'),
         P("M40 72 L62 94 L102 46", "none", INK, 20) + P("M40 72 L62 94 L102 46", "none", "#6cd07a", 11),
         K.sparkle(116, 22, 12, GOLD, INK, 2)]
    return K.svg(S, S, b)


def main():
    start = len(K.WRITTEN)
    for i, (theme, fn) in enumerate(zip(THEMES, (garden, beach, night, snow, sweets))):
        K.write(OUT, "bg_daily%d_%s" % (i + 1, theme), fn())
        K.write(OUT, "goal_plate_%s" % theme, goal_plate(theme))
    K.write(OUT, "goal_done", goal_done())
    K.report(OUT, start)


if __name__ == "__main__":
    main()
