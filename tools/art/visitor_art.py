#!/usr/bin/env python3
"""Writes the stage visitors under assets/art/visitors/: the green cat (walking
and swaying), the UFO with its beam, and the item bubbles they carry.

    python3 tools/art/visitor_art.py
"""

import art_kit as K
from art_kit import INK, INK_SOFT, CREAM, WHITE, GOLD, GOLD_DEEP, P, g, f

OUT = "visitors"


def green_cat():
    sh = [K.shadow(140, 236, 90, 9, 0.16)]
    for side in ("l", "r"):
        for fr in ("a", "b"):
            K.write(OUT, "greencat_walk_%s_%s" % (side, fr),
                    K.kitten_svg("walk_" + fr, "green", flip=side == "r", extras_before=sh))
    # the sway while it waits to be tapped: sitting, tipped either way, with a wave
    for fr, rot in (("a", -6), ("b", 6)):
        kb, kd = K.kitten("wave" if fr == "b" else "sit_happy", "green")
        doc = K.svg(256, 256, [K.shadow(128, 240, 96, 11, 0.16), g(g(kb, 12.8, 24, 0.9), rot=rot, rc=(128, 240))], kd)
        K.write(OUT, "greencat_sway_%s" % fr, K.recolour(doc, "green"))


def ufo(frame):
    W, H = 300, 220
    defs = K.lin("dome", [(0, "#eaf8ff", 1), (1, "#a6dcf6", 1)])
    defs += K.lin("hull", [(0, "#e4dcff", 1), (1, "#a890e6", 1)])
    lights = ("#fff3a6", "#ffb4a0", "#a9e5de", "#ffb4d8", "#fff3a6")
    if frame == "b":
        lights = lights[1:] + lights[:1]
    b = [K.shadow(150, 206, 80, 9, 0.14),
         P("M94 104 C94 44 124 28 150 28 C176 28 206 44 206 104 Z", "url(#dome)", INK, 7)]
    # a little passenger: the white cat's ears and eyes behind the glass
    b.append(g([P("M-26 -6 L-24 -30 L-8 -18 Z M26 -6 L24 -30 L8 -18 Z", "#fbf7f3", INK, 4),
                K.ellipse(0, 4, 30, 24, "#fbf7f3", INK, 4),
                K.ellipse(-10, 2, 3.5, 5, INK, None, 0), K.ellipse(10, 2, 3.5, 5, INK, None, 0),
                P("M-3 10 L3 10 L0 13 Z", "#ff9fb0", "none", 0)], 150, 62))
    b.append(P("M94 104 C94 44 124 28 150 28 C176 28 206 44 206 104", "none", INK, 7))
    b.append(P("M112 72 C116 54 128 44 144 40", "none", WHITE, 8, ' opacity="0.8"'))
    b.append(K.ellipse(150, 118, 134, 40, "url(#hull)", INK, 7))
    b.append(P("M24 112 C80 140 220 140 276 112", "none", "#8a70d0", 6))
    b.append(P("M40 104 C90 92 210 92 260 104", "none", WHITE, 6, ' opacity="0.6"'))
    for i, x in enumerate((52, 100, 150, 200, 248)):
        y = 124 + (6 if i in (1, 3) else (10 if i == 2 else 0))
        b.append(K.circle(x, y, 10, lights[i], INK, 4))
    b.append(P("M116 154 L98 186 M184 154 L202 186", "none", INK, 8))
    b.append(K.circle(98, 188, 7, "#d9cfc8", INK, 4))
    b.append(K.circle(202, 188, 7, "#d9cfc8", INK, 4))
    return K.svg(W, H, b, defs)


def ufo_beam():
    W, H = 300, 420
    defs = K.lin("beam", [(0, "#fffbd0", 0.85), (1, "#fff3a6", 0.15)])
    b = [P("M110 0 L190 0 L290 400 C200 430 100 430 10 400 Z", "url(#beam)", "none", 0)]
    for y, w in ((120, 0.55), (240, 0.75), (360, 0.95)):
        b.append(K.ellipse(150, y, 40 + w * 100, 10 + w * 8, "none", WHITE, 4, ' opacity="0.5"'))
    for x, y, s in ((100, 180, 10), (200, 280, 12), (130, 330, 8)):
        b.append(K.sparkle(x, y, s, WHITE))
    return K.svg(W, H, b, defs)


def coin_pile(n):
    """A few coins, a stack or a heap."""
    spots = {1: ((0, 0),), 2: ((-22, 10), (20, 8), (0, -14)),
             3: ((-40, 16), (-4, 18), (32, 14), (-22, -6), (14, -8), (-4, -30))}[n]
    return [K.coin(x, y, 26) for x, y in spots]


def bubble(content=(), tail=True):
    """A round bubble with a tail at the bottom left; content is drawn in its
    middle (around 80, 76)."""
    S = 160
    defs = K.rad("bub", [(0, WHITE, 0.95), (0.8, "#f2fbff", 0.95), (1, "#bfe6ff", 1)], 0.4, 0.35, 0.7)
    b = []
    if tail:
        b.append(P("M40 122 L22 150 L66 132 Z", "#eaf7ff", INK, 6))
    b.append(K.circle(80, 76, 64, "url(#bub)", INK, 6))
    b.append(P("M36 54 C44 34 60 24 78 22", "none", WHITE, 8, ' opacity="0.9"'))
    b += list(content)
    return K.svg(S, S, b, defs)


def main():
    start = len(K.WRITTEN)
    green_cat()
    K.write(OUT, "ufo_a", ufo("a"))
    K.write(OUT, "ufo_b", ufo("b"))
    K.write(OUT, "ufo_beam", ufo_beam())
    K.write(OUT, "bubble", bubble())
    for name, n in (("coin_few", 1), ("coin", 2), ("coin_many", 3)):
        K.write(OUT, "item_%s" % name, K.svg(160, 120, [g(coin_pile(n), 80, 66)]))
        K.write(OUT, "bubble_%s" % name, bubble([g(coin_pile(n), 80, 80, 0.8 if n < 3 else 0.68)]))
    for sk in ("lvup", "change", "back", "clean"):
        K.write(OUT, "bubble_%s" % sk, bubble([K.embed("ui/skill_" + sk, 80 - 42, 76 - 42, 0.7, "s")]))
    K.report(OUT, start)


if __name__ == "__main__":
    main()
