#!/usr/bin/env python3
"""Writes the stage screen's art under assets/art/stage/: the tower gauge with its
markers and tower pictures, the kitten beside the board, skill button frames, the
HUD plates and the result pictures.

    python3 tools/art/stage_art.py
"""

import math

import art_kit as K
from art_kit import INK, INK_SOFT, CREAM, WHITE, GOLD, GOLD_DEEP, P, g, f

OUT = "stage"

# ---- tower gauge ------------------------------------------------------------------------------
# The gauge is 140 x 900; the rung of level L (1..14) is at y = gauge_y(L).

GW, GH = 140, 900


def gauge_y(level):
    return 840 - (level - 1) * 60


def gauge():
    defs = K.lin("tube", [(0, "#fff8ef", 1), (1, "#f6e2cc", 1)], 0, 0, 1, 0)
    defs += K.lin("fill", [(0, "#fff1a8", 1), (1, "#ffc98a", 1)])
    b = [P(K.rounded_rect(34, 22, 72, 860, 36), INK_SOFT, INK, 7),
         P(K.rounded_rect(30, 14, 72, 860, 36), "url(#tube)", INK, 7),
         P("M46 60 L46 820", "none", WHITE, 8, ' opacity="0.8"')]
    for lv in range(1, 15):
        y = gauge_y(lv)
        top, deep = K.LEVELS[lv][0], K.LEVELS[lv][1]
        b.append(P("M30 %d L48 %d M84 %d L102 %d" % (y, y, y, y), "none", INK_SOFT, 4))
        b.append(K.circle(66, y, 10, deep, INK, 3.5))
        b.append(K.circle(63, y - 3, 3, WHITE, None, 0, ' opacity="0.8"'))
    return K.svg(GW, GH, b, defs)


def gauge_goal(with_cat):
    """The goal flag on the gauge; the second picture has the kitten waving from it
    (the image shown once the goal is reached)."""
    S = 140
    defs = K.lin("flag", [(0, "#ff9cc6", 1), (1, "#f2576b", 1)])
    b = [P("M40 128 L40 14", "none", INK, 10) + P("M40 128 L40 14", "none", "#e0c0a0", 4),
         K.circle(40, 14, 8, GOLD, INK, 4),
         P("M44 20 C70 14 96 30 124 20 L124 70 C96 80 70 64 44 70 Z", "url(#flag)", INK, 6),
         K.star(84, 45, 14, GOLD, 3.5)]
    if with_cat:
        kb, kd = K.kitten("wave")
        defs += kd
        b.insert(0, g(kb, 44, 60, 0.34))
        b.append(K.sparkle(124, 100, 10, GOLD, INK, 2))
    return K.svg(S, S, b, defs)


def gauge_cat():
    """The marker of how high the cat has climbed: the kitten's face in a bubble."""
    S = 110
    defs = K.rad("bub", [(0, WHITE, 1), (1, "#ffe7c7", 1)])
    b = [P("M92 55 L108 46 L108 64 Z", "#ffe7c7", INK, 5),
         K.circle(52, 55, 44, "url(#bub)", INK, 6)]
    defs += K.fur_defs()
    b.append(g(K.face("open"), 52 - 120 * 0.36, 60 - 100 * 0.36, 0.36))
    return K.svg(S, S, b, defs)


def gauge_fx():
    S = 180
    defs = K.rad("burst", [(0, "#fff6c8", 1), (0.5, "#ffe27a", 0.7), (1, "#ffe27a", 0)])
    b = [K.circle(90, 90, 88, "url(#burst)", None, 0)]
    for i in range(8):
        a = math.radians(i * 45 + 22)
        b.append(K.sparkle(90 + 62 * math.cos(a), 90 + 62 * math.sin(a), 12 if i % 2 else 8,
                           GOLD if i % 2 else WHITE, INK if i % 2 else None, 2))
    b.append(K.sparkle(90, 90, 24, WHITE, GOLD_DEEP, 2.5))
    return K.svg(S, S, b, defs)


# The tower: one picture per height, blocks of the levels made so far stacked up.
TW, TH = 200, 900


def tower(height):
    defs = ""
    b = [K.shadow(100, 880, 92, 12)]
    b.append(P(K.rounded_rect(16, 850, 168, 32, 14), "#e0b48c", INK, 6))
    for lv in range(1, height + 1):
        top, deep, emb, rich = K.LEVELS[lv]
        w = 150 - lv * 4
        y = 852 - lv * 58
        defs += K.lin("b%d" % lv, [(0, top, 1), (1, deep, 1)])
        b.append(P(K.rounded_rect(100 - w / 2, y, w, 56, 14), "url(#b%d)" % lv, INK, 5))
        b.append(K.gloss_line(100 - w / 2 + 14, y + 11, 100 + w / 2 - 14, 5, 0.6))
        b.append(g(K.EMBLEMS[lv](emb), 100, y + 31, 0.82))
        if rich:
            b.append(K.sparkle(100 + w / 2 - 12, y + 14, 6, WHITE))
    if height == 14:
        b.append(K.star(100, 852 - 14 * 58 - 26, 22, GOLD, 5))
    return K.svg(TW, TH, b, defs)


# ---- the kitten beside the board ----------------------------------------------------------------


def kitten_frames():
    shadow = [K.shadow(128, 240, 96, 11, 0.16)]
    # idle sway: the sitting kitten tipped a little either way
    for name, rot in (("kitten_idle_a", -4), ("kitten_idle_b", 4)):
        kb, kd = K.kitten("sit")
        K.write(OUT, name, K.svg(256, 256, shadow + [g(kb, rot=rot, rc=(128, 240))], kd))
    for name, pose in (("kitten_cheer_a", "cheer_a"), ("kitten_cheer_b", "cheer_b")):
        K.write(OUT, name, K.kitten_svg(pose, extras_before=shadow))
    for name, pose, sp in (("kitten_hype_a", "jump_a", ((40, 40, 14), (216, 60, 10))),
                           ("kitten_hype_b", "jump_b", ((30, 80, 10), (224, 30, 14)))):
        after = [K.sparkle(x, y, s, GOLD, INK, 2.2) for x, y, s in sp]
        K.write(OUT, name, K.kitten_svg(pose, extras_before=[K.shadow(128, 244, 80, 9, 0.14)], extras_after=after))
    for side in ("l", "r"):
        for fr in ("a", "b"):
            K.write(OUT, "cat_walk_%s_%s" % (side, fr),
                    K.kitten_svg("walk_" + fr, flip=side == "r", extras_before=[K.shadow(140, 236, 90, 9, 0.16)]))


# ---- skill buttons and HUD plates -------------------------------------------------------------------


def skill_frame(off):
    S = 160
    top, deep = ("#fff8ef", "#ffe0b8") if not off else ("#eee8e2", "#cfc4bc")
    defs = K.lin("ring", [(0, top, 1), (1, deep, 1)])
    b = [K.circle(80, 86, 72, INK_SOFT, INK, 7), K.circle(80, 80, 72, "url(#ring)", INK, 7),
         K.circle(80, 80, 58, "none", INK_SOFT, 4),
         P("M32 56 A56 56 0 0 1 80 24", "none", WHITE, 8, ' opacity="0.8"')]
    return K.svg(S, S, b, defs)


def skill_cooldown():
    """The shade laid over a skill while it cools down (filled radially by the game)."""
    return K.svg(160, 160, [K.circle(80, 80, 58, INK, None, 0, ' opacity="0.55"')])


def skill_count():
    defs = K.lin("c", [(0, "#ff8aa0", 1), (1, "#f2576b", 1)])
    b = [P(K.rounded_rect(5, 5, 70, 46, 23), "url(#c)", INK, 5), K.gloss_line(20, 16, 58, 5, 0.5)]
    return K.svg(80, 56, b, defs)


def skill_boost():
    defs = K.lin("c", [(0, "#fff39a", 1), (1, "#ffb640", 1)])
    bolt = K.rounded_poly([(34, 4), (12, 34), (28, 34), (22, 58), (48, 24), (32, 24), (40, 4)], 3)
    b = [K.circle(30, 31, 26, "#7ad8ff", INK, 5), P(bolt, "url(#c)", INK, 4)]
    return K.svg(60, 60, b, defs)


def menu_btn():
    defs, b = K.disc_button("m", 60, 56, 50, "#fff8ef", "#ffd8b0")
    for y in (38, 56, 74):
        b.append(P("M38 %d L82 %d" % (y, y), "none", INK, 12) + P("M38 %d L82 %d" % (y, y), "none", "#ffb27a", 5))
    return K.svg(120, 120, b, defs)


def score_plate():
    defs, b = K.plate("p", 10, 10, 500, 150, 40, "#fff8ef", "#ffe7c7", 8, 10, "#e6c49e", CREAM)
    b.append(P("M40 104 L480 104", "none", INK_SOFT, 3, ' opacity="0.5" stroke-dasharray="10 10"'))
    b.append(g(K.B.emblem_crown(GOLD), 46, 132, 0.6))
    return K.svg(520, 180, b, defs)


# ---- result pictures ----------------------------------------------------------------------------------

RW, RH = 640, 560


def backdrop(top, deep, id_="bd"):
    defs = K.rad(id_, [(0, top, 1), (0.7, deep, 0.9), (1, deep, 0)])
    return defs, ['<ellipse cx="320" cy="300" rx="310" ry="260" fill="url(#%s)"/>' % id_]


def clear_picture():
    defs, b = backdrop("#fffbe0", "#ffe7a0")
    for i in range(12):
        a = math.radians(i * 30)
        d = "M320 300 L%s %s L%s %s Z" % (f(320 + 300 * math.cos(a - 0.1)), f(300 + 300 * math.sin(a - 0.1)),
                                          f(320 + 300 * math.cos(a + 0.1)), f(300 + 300 * math.sin(a + 0.1)))
        b.append(P(d, WHITE, "none", 0, ' opacity="0.35"'))
    kb, kd = K.kitten("jump_b")
    defs += kd
    b.append(K.shadow(320, 500, 120, 14))
    b.append(g(kb, 320 - 128 * 1.5, 470 - 240 * 1.5, 1.5))
    d, rb = K.ribbon("rib", 320, 460, 420, 80, "#ffb8cc", "#ff86aa")
    defs += d
    b += rb
    for x in (250, 320, 390):
        b.append(K.star(x, 458, 22 if x != 320 else 28, GOLD, 5))
    for x, y, s in ((90, 110, 22), (560, 90, 18), (540, 330, 14), (100, 360, 12)):
        b.append(K.sparkle(x, y, s, GOLD, INK, 2.5))
    return K.svg(RW, RH, b, defs)


def fail_picture(n):
    """Five ways a round ends badly, one per substage."""
    defs, b = backdrop("#eef2fa", "#cfd8ea")
    b.append(K.shadow(320, 506, 150, 16))
    scale = 1.55
    tx, ty = 320 - 128 * scale, 500 - 240 * scale
    if n == 1:
        kb, kd = K.kitten("sad")
        b.append(g(kb, tx, ty, scale))
        b.append(P(K.cloud_path(430, 90, 0.55), "#dfe6f2", INK, 6))
        for x, y in ((380, 150), (430, 170), (480, 150)):
            b.append(P("M%d %d C%d %d %d %d %d %d C%d %d %d %d %d %d Z" % (
                x, y, x - 8, y + 14, x - 8, y + 22, x, y + 22, x + 8, y + 22, x + 8, y + 14, x, y), "#9fdcff", INK, 4))
    elif n == 2:
        kb, kd = K.kitten("dizzy")
        b.append(g(kb, tx, ty, scale))
        for i in range(5):
            a = math.radians(-150 + i * 30)
            b.append(K.star(300 + 150 * math.cos(a), 150 + 40 * math.sin(a) - 20, 16, GOLD, 4))
    elif n == 3:
        kb, kd = K.kitten("sad")
        b.append(g(kb, tx, ty, scale))
        yarn = ("M140 420 C220 300 320 520 400 360 C460 250 520 380 470 440 C420 500 300 420 250 480 "
                "C210 530 150 500 170 450")
        b.append(P(yarn, "none", INK, 14) + P(yarn, "none", "#ff9cc6", 7))
        b.append(g(K.B.emblem_yarn("#ff9cc6"), 510, 440, 2.4))
    elif n == 4:
        kb, kd = K.kitten("sad")
        b.append(g(kb, tx, ty, scale))
        for (x, y, lv, rot) in ((120, 470, 3, -20), (520, 480, 6, 15), (480, 400, 2, 35), (150, 390, 8, -35)):
            top, deep = K.LEVELS[lv][0], K.LEVELS[lv][1]
            b.append(g([P(K.diamond(0, 6, 44, 10), INK_SOFT, INK, 5), P(K.diamond(0, 0, 44, 10), deep, INK, 5),
                        P(K.diamond(0, -4, 34, 8), top, "none", 0),
                        g(K.EMBLEMS[lv](K.LEVELS[lv][2]), 0, 0, 0.9)], x, y, rot=rot))
    else:
        kb, kd = K.kitten("sleep")
        b.append(g(kb, tx, ty + 20, scale))
        b.append(P("M470 170 C460 190 462 204 474 206 C486 204 488 190 470 170 Z", "#9fdcff", INK, 4))
        for i, s in enumerate((26, 20, 14)):
            cx, cy = 470 + i * 36, 250 - i * 44
            d = "M%s %s L%s %s L%s %s L%s %s" % (f(cx - s / 2), f(cy - s / 2), f(cx + s / 2), f(cy - s / 2),
                                                 f(cx - s / 2), f(cy + s / 2), f(cx + s / 2), f(cy + s / 2))
            b.append(P(d, "none", INK, s * 0.45) + P(d, "none", "#b8c8ff", s * 0.2))
    defs += kd
    return K.svg(RW, RH, b, defs)


def rating_picture(grade):
    """The refill stage's result: a rosette with one, two or three stars."""
    n = {"good": 1, "great": 2, "fantastic": 3}[grade]
    cols = {"good": ("#ffe0c0", "#f0a06a", "#fff6ea", "#ffd2b0"),
            "great": ("#eef6ff", "#a8c4e0", "#f6faff", "#d4e6f8"),
            "fantastic": ("#fff1a8", GOLD_DEEP, "#fffbe0", "#ffe7a0")}[grade]
    defs, b = backdrop(cols[2], cols[3])
    if grade == "fantastic":
        for i in range(16):
            a = math.radians(i * 22.5)
            d = "M320 260 L%s %s L%s %s Z" % (f(320 + 300 * math.cos(a - 0.08)), f(260 + 300 * math.sin(a - 0.08)),
                                              f(320 + 300 * math.cos(a + 0.08)), f(260 + 300 * math.sin(a + 0.08)))
            b.append(P(d, WHITE, "none", 0, ' opacity="0.4"'))
    d, rb = K.rosette("ros", 320, 250, 150, cols[0], cols[1])
    defs += d
    b += rb
    for i in range(n):
        x = 320 + (i - (n - 1) / 2.0) * 86
        y = 250 - (14 if n == 3 and i == 1 else 0)
        b.append(K.star(x, y, 56 if n == 1 else 42, GOLD, 6))
    kb, kd = K.kitten("cheer_a" if n < 3 else "jump_a")
    defs += kd
    b.append(g(kb, 420, 330, 0.8))
    spots = {1: ((110, 140, 14),), 2: ((110, 140, 16), (540, 110, 12)),
             3: ((100, 130, 22), (550, 100, 18), (120, 420, 14), (560, 330, 12))}[n]
    for x, y, s in spots:
        b.append(K.sparkle(x, y, s, GOLD, INK, 2.5))
    return K.svg(RW, RH, b, defs)


def stars():
    K.write(OUT, "star_on", K.svg(100, 100, [K.star(50, 54, 44, GOLD, 6), K.sparkle(78, 22, 9, WHITE)]))
    K.write(OUT, "star_off", K.svg(100, 100, [K.star(50, 54, 44, "#e6ddd6", 6)]))
    d, rb = K.ribbon("rib", 300, 74, 440, 88, "#ffb8cc", "#ff86aa")
    K.write(OUT, "ribbon", K.svg(600, 160, rb, d))


def main():
    start = len(K.WRITTEN)
    K.write(OUT, "gauge", gauge())
    K.write(OUT, "gauge_goal", gauge_goal(False))
    K.write(OUT, "gauge_goal_cat", gauge_goal(True))
    K.write(OUT, "gauge_cat", gauge_cat())
    K.write(OUT, "gauge_fx", gauge_fx())
    for h in range(1, 15):
        K.write(OUT, "tower_%02d" % h, tower(h))
    kitten_frames()
    K.write(OUT, "skill_frame", skill_frame(False))
    K.write(OUT, "skill_frame_off", skill_frame(True))
    K.write(OUT, "skill_cooldown", skill_cooldown())
    K.write(OUT, "skill_count", skill_count())
    K.write(OUT, "skill_boost", skill_boost())
    K.write(OUT, "menu_btn", menu_btn())
    K.write(OUT, "score_plate", score_plate())
    K.write(OUT, "clear", clear_picture())
    for n in range(1, 6):
        K.write(OUT, "fail_%d" % n, fail_picture(n))
    for grade in ("good", "great", "fantastic"):
        K.write(OUT, "rating_%s" % grade, rating_picture(grade))
    stars()
    K.report(OUT, start)


if __name__ == "__main__":
    main()
