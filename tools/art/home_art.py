#!/usr/bin/env python3
"""Writes the home screen's art under assets/art/home/: the room (normal and
winter), the home cats, stage buttons, locks and key, the daily and refill
buttons, badges, the menu bar, the login bonus card, the roulette and the Hard
crown.

    python3 tools/art/home_art.py
"""

import math

import art_kit as K
from art_kit import INK, INK_SOFT, CREAM, WHITE, GOLD, GOLD_DEEP, P, g, f

OUT = "home"
W, H = K.BW, K.BH

# The five stage themes, as on the stage backgrounds: top, deep, accent.
THEMES = {
    1: ("#fff1e0", "#ffc8a4", "#ff9f7a"),   # peach morning
    2: ("#eefbe6", "#b4e29e", "#6fc060"),   # meadow
    3: ("#f1e8ff", "#c7b2f4", "#9a80e0"),   # lavender dusk
    4: ("#e6f6ff", "#a6d6f6", "#5cb2ea"),   # sky and bubbles
    5: ("#fff3cc", "#ffc878", "#f29a3c"),   # golden evening
}


# ---- the room ---------------------------------------------------------------------------


def room(winter):
    if winter:
        defs, b = K.bg_base("#f2f0ff", "#e6e2f8", "#d8d0f0", (414, 900), 0.45)
    else:
        defs, b = K.bg_base("#fff8ee", "#fff0e0", "#ffe2cc", (414, 900), 0.5)
    # wallpaper: soft wide stripes and faint paws
    stripe = "#ffffff"
    for i in range(7):
        x = 20 + i * 124
        b.append('<rect x="%d" y="0" width="56" height="1330" fill="%s" opacity="0.28"/>' % (x, stripe))
    for i, (x, y) in enumerate(((90, 760), (720, 840), (160, 1120), (660, 1180), (400, 700))):
        b.append(K.paw_print(x, y, 20, INK, opacity=0.06))
    # the window
    sky_top, sky_low = ("#2d3a78", "#6a6fc0") if winter else ("#bfe6ff", "#e8f7ff")
    defs += K.lin("win", [(0, sky_top, 1), (1, sky_low, 1)])
    defs += K.lin("curtain", [(0, "#ffb8c8", 1), (1, "#f08aa6", 1)] if not winter else
                  [(0, "#e86a6a", 1), (1, "#c84a5a", 1)])
    frame = "M214 620 L214 330 C214 200 310 150 414 150 C518 150 614 200 614 330 L614 620 Z"
    b.append(P(frame, "#fff3e4", INK, 8))
    glass = "M240 596 L240 334 C240 222 322 176 414 176 C506 176 588 222 588 334 L588 596 Z"
    b.append(P(glass, "url(#win)", INK_SOFT, 5))
    if winter:
        for x, y, r in ((300, 260, 10), (500, 230, 7), (380, 330, 6), (540, 400, 9), (280, 450, 7), (460, 520, 6),
                        (340, 560, 8), (520, 560, 5), (420, 420, 5)):
            b.append(K.snowflake(x, y, r, WHITE, opacity=0.9))
        b.append(P("M240 596 L240 560 C300 540 360 556 414 546 C470 536 530 552 588 540 L588 596 Z", WHITE,
                   "none", 0))
        b.append(g('<path d="M4 -17 C-8 -17 -16 -8 -16 2 C-16 12 -7 18 3 18 C10 18 15 14 17 9 C5 12 -4 4 -2 -6 '
                   'C-1 -11 1 -15 4 -17 Z" fill="#fff3b0"/>', 510, 270, 2.2))
    else:
        b.append(P(K.cloud_path(330, 300, 0.55), WHITE, "none", 0, ' opacity="0.95"'))
        b.append(P(K.cloud_path(510, 430, 0.4), WHITE, "none", 0, ' opacity="0.9"'))
        b.append(P("M240 596 L240 520 C320 480 400 500 470 520 C520 536 560 520 588 510 L588 596 Z", "#bfe8a8",
                   "none", 0))
    b.append(P("M414 176 L414 596 M240 400 L588 400", "none", "#fff3e4", 10))
    b.append(P(glass, "none", INK, 5))
    b.append(P("M262 330 C262 260 310 214 360 200", "none", WHITE, 10, ' opacity="0.55"'))
    # sill and curtains
    b.append(P(K.rounded_rect(184, 606, 460, 34, 14), "#ffe0bd", INK, 7))
    if winter:
        b.append(P("M188 610 C220 588 260 600 300 592 C360 580 420 598 480 588 C540 580 600 596 640 610 Z", WHITE,
                   INK, 5))
    for s in (-1, 1):
        x = 414 + s * 230
        d = ("M%s 130 C%s 260 %s 420 %s 560 C%s 580 %s 600 %s 610 C%s 460 %s 300 %s 130 Z" % (
            f(x - s * 0), f(x + s * 10), f(x - s * 30), f(x - s * 10), f(x + s * 10), f(x + s * 40), f(x + s * 70),
            f(x + s * 90), f(x + s * 86), f(x + s * 96)))
        b.append(P(d, "url(#curtain)", INK, 7))
        b.append(P("M%s 170 C%s 300 %s 440 %s 560" % (f(x + s * 40), f(x + s * 46), f(x + s * 40), f(x + s * 50)),
                   "none", WHITE, 6, ' opacity="0.35"'))
    b.append(P(K.rounded_rect(150, 116, 528, 26, 13), "#e0b48c", INK, 6))
    for x in (150, 678):
        b.append(K.circle(x, 129, 18, GOLD, INK, 6))
    # floor, skirting and the rug the cat sits on
    defs += K.lin("floor", [(0, "#f2cfa8", 1), (1, "#e0b088", 1)] if not winter else
                  [(0, "#e8c6a4", 1), (1, "#d4a884", 1)])
    b.append('<rect x="0" y="1330" width="828" height="462" fill="url(#floor)"/>')
    for i in range(1, 6):
        y = 1330 + i * 80 - (i * i * 3)
        b.append(P("M0 %d L828 %d" % (y, y), "none", "#c89870", 3, ' opacity="0.45"'))
    b.append(P("M0 1330 L828 1330", "none", INK, 8))
    b.append('<rect x="0" y="1300" width="828" height="30" fill="#fff3e4"/>')
    b.append(P("M0 1300 L828 1300", "none", INK_SOFT, 5))
    rug_a, rug_b = ("#ffc2d2", "#ff9cba") if not winter else ("#ffb0a8", "#e86a6a")
    defs += K.rad("rug", [(0, rug_a, 1), (0.8, rug_b, 1), (1, rug_b, 1)])
    b.append(K.ellipse(414, 1520, 330, 96, "#c89870", None, 0, ' opacity="0.5"'))
    b.append(K.ellipse(414, 1508, 320, 90, "url(#rug)", INK, 7))
    b.append(K.ellipse(414, 1508, 270, 66, "none", WHITE, 6, ' opacity="0.55" stroke-dasharray="18 16"'))
    # a plant on the left and a basket of yarn on the right, small and low
    b.append(P("M60 1330 L72 1420 L148 1420 L160 1330 Z", "#ffb27a", INK, 7))
    b.append(P("M56 1330 L164 1330", "none", INK, 10) + P("M60 1330 L160 1330", "none", "#ffd0a0", 4))
    for d, col in (("M110 1326 C80 1260 40 1240 30 1200 C70 1210 100 1250 110 1326 Z", "#8ed27a"),
                   ("M110 1326 C120 1240 160 1210 190 1196 C180 1240 140 1280 110 1326 Z", "#a6e08e"),
                   ("M110 1326 C100 1240 110 1180 120 1150 C140 1200 130 1270 110 1326 Z", "#7cc46a")):
        b.append(P(d, col, INK, 5))
    if winter:
        b += winter_things()
        return K.svg(W, H, b, defs)
    b.append(P("M650 1420 L640 1360 L790 1360 L780 1420 Z", "#e8b47e", INK, 7))
    b.append(P("M646 1384 L786 1384", "none", "#c89060", 4))
    for x, col in ((680, "#ff9cc6"), (730, "#72c8f8"), (760, "#ffd970")):
        b.append(K.circle(x, 1350, 24, col, INK, 5))
        b.append(P("M%d 1336 C%d 1346 %d 1356 %d 1366" % (x - 14, x - 4, x + 4, x + 16), "none", INK, 2.5,
                   ' opacity="0.6"'))
    return K.svg(W, H, b, defs)


def winter_things():
    """Garland, string lights and a little tree for the winter room."""
    b = []
    gar = K.garland_path((0, 92), (414, 110), (828, 92), 150)
    b.append(K.tube(gar, 26, "#5fb870", 6))
    b.append(P(gar, "none", "#8ed898", 8, ' stroke-dasharray="6 22" opacity="0.9"'))
    cols = ("#ff6f7a", GOLD, "#72c8f8", "#ff9cc6", "#fff3b0")
    for i in range(11):
        x, y = K.garland_point((0, 92), (414, 110), (828, 92), 150, i / 10.0)
        b.append(P("M%s %s L%s %s" % (f(x), f(y + 8), f(x), f(y + 26)), "none", INK, 4))
        b.append(K.circle(x, y + 36, 13, cols[i % len(cols)], INK, 5))
        b.append(K.circle(x - 4, y + 31, 3.5, WHITE, None, 0, ' opacity="0.8"'))
    # the tree on the right of the floor
    tx, ty = 720, 1300
    for w, y in ((96, 0), (78, -70), (58, -130)):
        b.append(P(K.rounded_poly([(tx - w, ty + y), (tx, ty + y - 110), (tx + w, ty + y)], 14), "#6cc07a", INK, 7))
    b.append(P(K.rounded_rect(tx - 18, ty, 36, 40, 6), "#c88a5a", INK, 6))
    for x, y, c in ((-50, -20, "#ff6f7a"), (40, -40, GOLD), (-20, -90, "#72c8f8"), (30, -150, "#ff9cc6"),
                    (-36, -160, GOLD), (10, -60, "#fff3b0")):
        b.append(K.circle(tx + x, ty + y, 10, c, INK, 4))
    b.append(K.star(tx, ty - 246, 24, GOLD, 5))
    # presents under it
    for x, w, h, c in ((620, 70, 54, "#ff9cc6"), (800, 56, 44, "#72c8f8")):
        b.append(P(K.rounded_rect(x - w / 2, 1330 - h, w, h, 6), c, INK, 6))
        b.append(P("M%s %s L%s 1330" % (f(x), f(1330 - h), f(x)), "none", GOLD, 8))
    return b


# ---- home cats ---------------------------------------------------------------------------


def home_cats():
    for fur in K.HOME_CATS:
        for pose, name in (("sit", "sit"), ("sleep", "sleep"), ("play", "play")):
            extra = []
            after = []
            if pose == "play":
                extra.append(g(K.B.emblem_yarn("#ff9cc6"), 36, 150, 1.3))
            if pose == "sleep":
                after.append(zzz(176, 96))
            shadow = [K.shadow(128, 238, 100, 12, 0.18)]
            K.write(OUT, "cat_%s_%s" % (fur, name), K.kitten_svg(pose, fur, extras_before=shadow + extra,
                                                                  extras_after=after))


def zzz(x, y):
    """Three sleepy z's, drawn as strokes."""
    b = []
    for i, s in enumerate((16, 12, 9)):
        cx, cy = x + i * 22, y - i * 26
        d = "M%s %s L%s %s L%s %s L%s %s" % (f(cx - s / 2), f(cy - s / 2), f(cx + s / 2), f(cy - s / 2),
                                             f(cx - s / 2), f(cy + s / 2), f(cx + s / 2), f(cy + s / 2))
        b.append(P(d, "none", INK, s * 0.5) + P(d, "none", "#b8c8ff", s * 0.22))
    return "".join(b)


# ---- stage buttons, locks, key ----------------------------------------------------------------


def theme_picture(stage):
    """The small scene on each stage's button, drawn around (0, 0) in about 150 px."""
    top, deep, acc = THEMES[stage]
    b = []
    if stage == 1:
        b.append(K.circle(0, 14, 40, "#ffd45c", INK, 5))
        for a in range(-160, -10, 30):
            r0, r1 = 50, 66
            b.append(P("M%s %s L%s %s" % (f(r0 * math.cos(math.radians(a))), f(14 + r0 * math.sin(math.radians(a))),
                                          f(r1 * math.cos(math.radians(a))), f(14 + r1 * math.sin(math.radians(a)))),
                       "none", GOLD_DEEP, 7))
        b.append(P("M-74 60 C-40 20 10 24 30 40 C50 28 70 32 76 44 L76 70 L-74 70 Z", "#ffb89a", INK, 5))
        b.append(P(K.cloud_path(40, -30, 0.26), WHITE, INK, 4))
    elif stage == 2:
        b.append(P("M-74 46 C-30 10 30 12 76 40 L76 70 L-74 70 Z", "#9edc7a", INK, 5))
        b.append(g(K.B.emblem_flower("#ff9cc6"), -26, -8, 1.5))
        b.append(g(K.B.emblem_clover("#5fc070"), 34, 4, 1.2))
        b.append(P("M-26 16 L-26 46", "none", INK, 5))
    elif stage == 3:
        b.append(g(K.B.emblem_moon("#fff0a0"), -6, 0, 2.6))
        for x, y, s in ((-50, -40, 9), (50, 30, 7), (-40, 44, 6)):
            b.append(K.sparkle(x, y, s, "#fff6d6", INK, 2))
    elif stage == 4:
        b.append(P(K.cloud_path(0, 20, 0.42), WHITE, INK, 5))
        for x, y, r in ((-40, -36, 14), (10, -52, 10), (48, -22, 12)):
            b.append(K.circle(x, y, r, "#dff4ff", "#5aaed6", 3.5))
            b.append(K.ellipse(x - r * 0.35, y - r * 0.4, r * 0.3, r * 0.18, WHITE, None, 0))
    else:
        b.append(K.circle(0, 0, 56, "#ffe7a0", None, 0, ' opacity="0.8"'))
        b.append(K.star(0, 4, 46, GOLD, 6))
        b.append(K.sparkle(42, -40, 10, WHITE, INK, 2))
        b.append(K.sparkle(-46, 34, 8, WHITE, INK, 2))
    return b


def stage_btn(stage):
    S = 220
    top, deep, acc = THEMES[stage]
    defs, b = K.disc_button("face", 110, 104, 96, top, deep)
    b.append(K.circle(110, 104, 80, "none", WHITE, 5, ' opacity="0.6"'))
    b.append(g(theme_picture(stage), 110, 100, 0.95))
    # the stage number in a small gold coin
    b.append(K.circle(178, 172, 30, GOLD, INK, 6))
    b.append(K.number(str(stage), 178, 172, 30, INK, WHITE, 2.2, 1.4))
    return K.svg(S, S, b, defs)


def stage_btn_locked():
    S = 220
    defs, b = K.disc_button("face", 110, 104, 96, "#f1ebe6", "#cfc4bc")
    b.append(K.circle(110, 104, 80, "none", WHITE, 5, ' opacity="0.6"'))
    b.append(K.lock(110, 100, 46, False, "#d9cfc8", "#b8aca4"))
    return K.svg(S, S, b, defs)


def locks_and_key():
    K.write(OUT, "lock_closed", K.svg(140, 160, [K.lock(70, 90, 56)]))
    K.write(OUT, "lock_open", K.svg(140, 160, [K.lock(70, 90, 56, True)]))
    K.write(OUT, "key", K.svg(200, 100, [K.key(108, 50, 60)]))


# ---- daily, refill, event, badges -------------------------------------------------------------


def daily_btn():
    S = 200
    defs = K.lin("page", [(0, WHITE, 1), (1, "#fff1e0", 1)])
    b = [P(K.rounded_rect(26, 40, 150, 150, 22), INK_SOFT, INK, 7),
         P(K.rounded_rect(26, 30, 150, 150, 22), "url(#page)", INK, 7),
         P("M26 70 L26 52 C26 40 36 30 48 30 L154 30 C166 30 176 40 176 52 L176 70 Z", "#ff8aa0", INK, 7)]
    for x in (62, 140):
        b.append(P("M%d 16 L%d 44" % (x, x), "none", INK, 14) + P("M%d 16 L%d 44" % (x, x), "none", "#d9cfc8", 6))
    b.append(K.star(101, 124, 40, GOLD, 6))
    b.append(K.sparkle(150, 100, 9, GOLD, INK, 2))
    b.append(K.gloss_line(44, 44, 90, 6, 0.6))
    return K.svg(S, S, b, defs)


def badge_new(S=72, r=30):
    defs = K.lin("b", [(0, "#ff8aa0", 1), (1, "#f2576b", 1)])
    c = S / 2
    b = [K.circle(c, c + 2, r, "url(#b)", INK, 5),
         P("M%s %s L%s %s" % (f(c), f(c - r * 0.5), f(c), f(c + r * 0.12)), "none", WHITE, r * 0.26),
         K.circle(c, c + r * 0.48, r * 0.14, WHITE, None, 0),
         K.gloss_line(c - r * 0.5, c - r * 0.45, c - r * 0.1, r * 0.14, 0.6)]
    return K.svg(S, S, b, defs)


def menu_new():
    S = 56
    defs = K.lin("b", [(0, "#ff8aa0", 1), (1, "#f2576b", 1)])
    pts = K.star_points(28, 29, 25, 17, 8)
    b = [P(K.rounded_poly(pts, 3), "url(#b)", INK, 4), K.sparkle(28, 29, 11, WHITE)]
    return K.svg(S, S, b, defs)


def badge_coin():
    defs, b = K.plate("p", 8, 8, 164, 56, 28, "#fff8ef", "#ffe3b8", 6, 6, "#e0b88a")
    b.append(K.coin(38, 36, 22))
    return K.svg(180, 80, b, defs)


def coin_plate():
    defs, b = K.plate("p", 10, 10, 300, 76, 38, "#fff8ef", "#ffe7c7", 7, 8, "#e6c49e")
    b.append(K.coin(50, 48, 32))
    return K.svg(320, 100, b, defs)


def bowl(cx, cy, s, winter=False):
    """The refill bowl heaped with small panels."""
    k = s / 100.0
    b = []
    heap = []
    for i, (x, y, lv) in enumerate(((-48, -18, 3), (0, -22, 5), (48, -18, 8), (-24, -50, 2), (26, -50, 9),
                                    (0, -80, 11))):
        top, deep = K.LEVELS[lv][0], K.LEVELS[lv][1]
        heap.append(P(K.diamond(x * k, y * k, 26 * k, 6 * k), deep, INK, 4 * k))
        heap.append(P(K.diamond(x * k, (y - 3) * k, 22 * k, 5 * k), top, "none", 0))
    b.append(g(heap, cx, cy))
    if winter:
        b.append(g(P("M-70 -30 C-60 -60 -20 -70 0 -100 C20 -70 60 -60 70 -30 C40 -20 -40 -20 -70 -30 Z", WHITE, INK,
                     5), cx, cy, k))
    body = "M-80 -16 L80 -16 C78 30 50 54 0 54 C-50 54 -78 30 -80 -16 Z"
    b.append(g([P(body, "#72c8f8" if not winter else "#e86a6a", INK, 7),
                P("M-80 -16 L80 -16", "none", INK, 7),
                P("M-70 4 C-40 14 40 14 70 4", "none", WHITE, 6, ' opacity="0.6"'),
                g(K.B.emblem_paw(WHITE).replace('stroke="%s"' % INK, 'stroke="none"'), 0, 26, 0.9, opacity=0.85),
                P(K.rounded_rect(-40, 50, 80, 14, 7), INK_SOFT, INK, 5)], cx, cy, k))
    if winter:
        for x, c in ((-34, "#5fb870"), (-16, "#6cc07a")):
            b.append(g(P("M0 0 C10 -14 28 -12 34 -2 C24 0 14 8 0 0 Z", c, INK, 4), cx + x * k, cy - 16 * k,
                       k * 1.2, rot=-20 if x < -20 else 10))
        b.append(K.circle(cx - 10 * k, cy - 22 * k, 7 * k, "#ff6f7a", INK, 3))
        b.append(K.circle(cx + 2 * k, cy - 26 * k, 6 * k, "#ff6f7a", INK, 3))
    return b


def refill_icon(grade):
    S = 200
    b = bowl(100, 112, 78)
    defs = ""
    if grade == "winter":
        b = bowl(100, 112, 78, True)
        for x, y, r in ((30, 40, 12), (170, 52, 10), (160, 170, 8)):
            b.append(K.snowflake(x, y, r, "#9fd0f4", 3))
    elif grade != "none":
        n = {"good": 1, "great": 2, "fantastic": 3}[grade]
        cols = {"good": ("#ffd9b0", "#e89a5c"), "great": ("#f2f6fa", "#b8c6d4"), "fantastic": ("#fff1a8", GOLD_DEEP)}
        d, rb = K.rosette("ros", 150, 150, 34, *cols[grade])
        defs += d
        b += rb
        for i in range(n):
            x = 150 + (i - (n - 1) / 2.0) * 20
            b.append(K.star(x, 151, 11 if n > 1 else 16, GOLD, 3))
        if grade == "fantastic":
            b.append(K.sparkle(40, 40, 14, GOLD, INK, 2.5))
            b.append(K.sparkle(176, 44, 10, GOLD, INK, 2))
    return K.svg(S, S, b, defs)


def refill_picture(winter):
    """The picture in the refill window: the kitten with its endless bowl."""
    Wp, Hp = 520, 300
    defs = K.rad("glow", [(0, "#fff6e0", 1), (1, "#fff6e0", 0)])
    b = ['<ellipse cx="260" cy="170" rx="250" ry="140" fill="url(#glow)"/>']
    kb, kd = K.kitten("eat", "orange", hat="winter" if winter else None)
    defs += kd
    b.append(K.shadow(250, 284, 190, 14))
    b.append(g(kb, 200, 30, 1.0))
    b += bowl(200, 214, 70, winter)
    if winter:
        for x, y, r in ((60, 60, 14), (470, 70, 12), (420, 240, 9), (110, 230, 8)):
            b.append(K.snowflake(x, y, r, "#9fd0f4", 3))
    else:
        for x, y, s in ((70, 70, 14), (460, 60, 12), (470, 230, 9)):
            b.append(K.sparkle(x, y, s, GOLD, INK, 2.2))
        b.append(g(K.B.emblem_fish("#ffad5c"), 90, 200, 1.4, rot=-20))
    return K.svg(Wp, Hp, b, defs)


def event_btn(kind):
    S = 160
    if kind == "winter":
        defs, b = K.disc_button("face", 80, 76, 66, "#eaf6ff", "#9fd0f4")
        b.append(K.snowflake(80, 76, 44, WHITE, 9))
        b.append(K.snowflake(80, 76, 44, "#5aaed6", 4))
        b.append(K.circle(80, 76, 8, GOLD, INK, 3))
    else:
        defs, b = K.disc_button("face", 80, 76, 66, "#fff3e4", "#ffc9a0")
        b.append(P(K.rounded_poly([(42, 76), (80, 40), (118, 76)], 6), "#ff968a", INK, 6))
        b.append(P(K.rounded_rect(52, 72, 56, 40, 6), CREAM, INK, 6))
        b.append(P(K.rounded_rect(72, 86, 16, 26, 4), "#ffb27a", INK, 4))
    return K.svg(S, S, b, defs)


def banner_plate():
    defs, b = K.ribbon("rb", 320, 74, 480, 92, "#ffb8cc", "#ff86aa")
    return K.svg(640, 150, b, defs)


# ---- menu ------------------------------------------------------------------------------------


def gear(cx, cy, r, teeth=8):
    pts = []
    for i in range(teeth * 4):
        a = math.radians(i * 360.0 / (teeth * 4) - 90 + 360.0 / (teeth * 8))
        rr = r if (i % 4) in (1, 2) else r * 0.78
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return K.rounded_poly(pts, r * 0.06)


def menu_icon(kind):
    S = 140
    cols = {"options": ("#f2f0ff", "#c8c0f0"), "shop": ("#fff1dc", "#ffc890"), "gallery": ("#e8fbf0", "#9ee0c0")}
    defs, b = K.disc_button("face", 70, 66, 58, *cols[kind])
    if kind == "options":
        b.append(P(gear(70, 66, 38), CREAM, INK, 6))
        b.append(K.circle(70, 66, 13, "#c8c0f0", INK, 5))
    elif kind == "shop":
        b.append(P("M54 54 C54 30 86 30 86 54", "none", INK, 6))
        b.append(P(K.rounded_rect(36, 50, 68, 56, 12), "#ff9cc6", INK, 6))
        b.append(g(K.B.emblem_paw(WHITE).replace('stroke="%s"' % INK, 'stroke="none"'), 70, 80, 0.8))
    else:
        b.append(P(K.rounded_rect(32, 34, 76, 64, 10), "#fff8ef", INK, 6))
        b.append(P("M40 90 L60 64 L72 78 L82 68 L100 90 Z", "#9edc7a", INK, 4))
        b.append(K.circle(88, 50, 8, GOLD, INK, 3.5))
        b.append(K.star(44, 100, 12, GOLD, 3))
    return K.svg(S, S, b, defs)


def menu_bar():
    defs, b = K.plate("bar", 8, 10, 812, 150, 40, "#fff8ef", "#ffe3c4", 8, 10, "#e6c49e", CREAM)
    return K.svg(828, 176, b, defs)


# ---- login bonus card -------------------------------------------------------------------------


SKILLS = ("back", "change", "clean", "lvup")


def login_card():
    Wc, Hc = 720, 380
    defs, b = K.plate("card", 10, 40, 700, 320, 40, "#fff8ef", "#ffeeda", 8, 10, "#e6c49e")
    d2, rb = K.ribbon("rib", 360, 46, 380, 64, "#ffb8cc", "#ff86aa")
    defs += d2
    b += rb
    defs += K.lin("slot", [(0, WHITE, 1), (1, "#fff0dc", 1)])
    for i, sk in enumerate(SKILLS):
        x = 48 + i * 162
        b.append(P(K.rounded_rect(x, 110, 138, 200, 24), "url(#slot)", INK_SOFT, 5))
        b.append(K.circle(x + 69, 140, 20, GOLD, INK, 4))
        b.append(K.number(str(i + 1), x + 69, 140, 22, INK, WHITE, 2.2, 1.3))
        b.append(K.embed("ui/skill_" + sk, x + 69 - 48, 186, 0.8, "s%d" % i))
    return K.svg(Wc, Hc, b, defs)


def login_stamp():
    S = 140
    b = [K.circle(70, 70, 58, "none", "#f2576b", 8, ' opacity="0.9"'),
         K.circle(70, 70, 46, "none", "#f2576b", 3, ' opacity="0.9"'),
         g(K.B.emblem_paw("#f2576b").replace('stroke="%s"' % INK, 'stroke="none"'), 70, 72, 2.0, opacity=0.9)]
    return K.svg(S, S, b)


def login_today():
    """A warm glowing frame laid over today's slot."""
    defs = K.lin("edge", [(0, "#fff6c8", 1), (1, GOLD, 1)])
    b = [P(K.rounded_rect(8, 8, 154, 216, 28), "none", "url(#edge)", 12),
         P(K.rounded_rect(8, 8, 154, 216, 28), "none", GOLD_DEEP, 3),
         K.sparkle(150, 18, 14, WHITE, GOLD_DEEP, 2), K.sparkle(18, 200, 10, WHITE, GOLD_DEEP, 2)]
    return K.svg(170, 232, b, defs)


# ---- roulette and Hard ------------------------------------------------------------------------


def roulette_wheel():
    S = 480
    c = 240
    R = 220
    cols = (("#fff3b8", "#ffd970"), ("#ffdcec", "#ff9cc6"), ("#dcf4ff", "#72c8f8"), ("#d6fbee", "#5fd2b4"))
    defs = ""
    b = [K.circle(c, c + 10, R + 10, INK_SOFT, INK, 8)]
    b.append(K.circle(c, c, R + 10, "#ffb27a", INK, 8))
    for i, (top, deep) in enumerate(cols):
        # slot i is centred straight up and then clockwise: up, right, down, left
        a0 = math.radians(-90 + i * 90 - 45)
        a1 = math.radians(-90 + i * 90 + 45)
        defs += K.rad("s%d" % i, [(0, top, 1), (1, deep, 1)], 0.5, 0.5, 0.5)
        d = "M%s %s L%s %s A%s %s 0 0 1 %s %s Z" % (f(c), f(c), f(c + R * math.cos(a0)), f(c + R * math.sin(a0)),
                                                   f(R), f(R), f(c + R * math.cos(a1)), f(c + R * math.sin(a1)))
        b.append(P(d, "url(#s%d)" % i, INK, 6))
        am = math.radians(-90 + i * 90)
        b.append(K.circle(c + 140 * math.cos(am), c + 140 * math.sin(am), 56, WHITE, INK_SOFT, 4,
                          ' opacity="0.75"'))
    for i in range(16):
        a = math.radians(i * 22.5)
        b.append(K.circle(c + (R + 1) * math.cos(a), c + (R + 1) * math.sin(a), 7, "#fff6c8" if i % 2 else GOLD,
                          INK, 3))
    b.append(K.circle(c, c, 40, GOLD, INK, 6))
    b.append(g(K.B.emblem_paw(GOLD_DEEP).replace('stroke="%s"' % INK, 'stroke="none"'), c, c + 2, 1.2))
    b.append(P("M%s %s A%s %s 0 0 1 %s %s" % (f(c - 150), f(c - 110), f(190), f(190), f(c + 30), f(c - 196)), "none",
               WHITE, 10, ' opacity="0.45"'))
    return K.svg(S, S, b, defs)


def roulette_pointer():
    defs = K.lin("p", [(0, "#fff1a8", 1), (1, GOLD_DEEP, 1)])
    d = "M60 150 C44 120 14 90 14 58 C14 30 36 10 60 10 C84 10 106 30 106 58 C106 90 76 120 60 150 Z"
    b = [P(d, "url(#p)", INK, 7), K.circle(60, 56, 22, "#ff6f9a", INK, 5),
         K.ellipse(53, 49, 7, 5, WHITE, None, 0, ' opacity="0.8"'),
         P("M30 40 C36 26 46 20 56 18", "none", WHITE, 5, ' opacity="0.7"')]
    return K.svg(120, 160, b, defs)


def hard_crown():
    defs = K.lin("c", [(0, "#d8c8ff", 1), (1, "#7a5ae0", 1)])
    pts = [(24, 150), (16, 50), (62, 96), (110, 20), (158, 96), (204, 50), (196, 150)]
    b = [K.shadow(110, 162, 90, 8), P(K.rounded_poly(pts, 8), "url(#c)", INK, 7),
         P(K.rounded_rect(20, 126, 180, 30, 10), GOLD, INK, 6)]
    for x, c in ((60, "#7ad8ff"), (110, "#ff6f9a"), (160, "#8ae07a")):
        b.append(K.circle(x, 141, 9, c, INK, 3.5))
    for x, y in ((16, 44), (110, 14), (204, 44)):
        b.append(K.circle(x, y, 11, GOLD, INK, 5))
    b.append(P("M48 116 L56 80", "none", WHITE, 7, ' opacity="0.5"'))
    b.append(K.sparkle(186, 106, 10, WHITE))
    return K.svg(220, 172, b, defs)


def hard_medal():
    defs = K.lin("m", [(0, "#fff1a8", 1), (1, GOLD_DEEP, 1)])
    b = [P(K.rounded_poly([(30, 8), (74, 8), (104, 96), (74, 104)], 5), "#8a6ae8", INK, 6),
         P(K.rounded_poly([(150, 8), (106, 8), (76, 96), (106, 104)], 5), "#b8a2ff", INK, 6),
         K.circle(90, 140, 64, "url(#m)", INK, 7), K.circle(90, 140, 48, "none", WHITE, 4, ' opacity="0.6"')]
    b.append(g(K.B.emblem_crown("#b9a2ff"), 90, 144, 1.6))
    return K.svg(180, 220, b, defs)


# ---- stage select -----------------------------------------------------------------------------


def level_btn(locked):
    if locked:
        defs, b = K.plate("p", 8, 8, 284, 110, 30, "#efe9e4", "#d2c8c0", 7, 10, "#b8aca4")
        b.append(K.lock(146, 66, 30, False, "#d9cfc8", "#b8aca4"))
    else:
        defs, b = K.plate("p", 8, 8, 284, 110, 30, "#fff8ef", "#ffe3c4", 7, 10, "#e6c49e", CREAM)
        b.append(K.paw_print(44, 64, 20, "#f3b99b", opacity=0.5))
    return K.svg(300, 130, b, defs)


def question_btn():
    defs, b = K.disc_button("q", 40, 38, 32, "#eaf6ff", "#9fd0f4", 5)
    d = "M30 30 C30 16 50 16 50 29 C50 38 40 38 40 46"
    b.append(P(d, "none", INK, 11) + P(d, "none", WHITE, 5))
    b.append(K.circle(40, 56, 4.5, WHITE, INK, 2.5))
    return K.svg(80, 80, b, defs)


def main():
    start = len(K.WRITTEN)
    K.write(OUT, "bg_home", room(False))
    K.write(OUT, "bg_home_winter", room(True))
    home_cats()
    for s in range(1, 6):
        K.write(OUT, "stage_btn_%d" % s, stage_btn(s))
    K.write(OUT, "stage_btn_locked", stage_btn_locked())
    locks_and_key()
    K.write(OUT, "daily_btn", daily_btn())
    K.write(OUT, "badge_new", badge_new())
    K.write(OUT, "badge_coin", badge_coin())
    K.write(OUT, "coin_plate", coin_plate())
    for grade in ("none", "good", "great", "fantastic", "winter"):
        K.write(OUT, "refill_icon_%s" % grade, refill_icon(grade))
    K.write(OUT, "refill_picture", refill_picture(False))
    K.write(OUT, "refill_picture_winter", refill_picture(True))
    K.write(OUT, "event_btn_winter", event_btn("winter"))
    K.write(OUT, "event_btn_home", event_btn("home"))
    K.write(OUT, "banner_plate", banner_plate())
    for kind in ("options", "shop", "gallery"):
        K.write(OUT, "menu_%s" % kind, menu_icon(kind))
    K.write(OUT, "menu_new", menu_new())
    K.write(OUT, "menu_bar", menu_bar())
    K.write(OUT, "login_card", login_card())
    K.write(OUT, "login_stamp", login_stamp())
    K.write(OUT, "login_today", login_today())
    K.write(OUT, "roulette_wheel", roulette_wheel())
    K.write(OUT, "roulette_pointer", roulette_pointer())
    K.write(OUT, "hard_crown", hard_crown())
    K.write(OUT, "hard_medal", hard_medal())
    K.write(OUT, "level_btn", level_btn(False))
    K.write(OUT, "level_btn_locked", level_btn(True))
    K.write(OUT, "question_btn", question_btn())
    K.report(OUT, start)


if __name__ == "__main__":
    main()
