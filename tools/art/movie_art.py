#!/usr/bin/env python3
"""Writes the story movies' pictures under assets/art/movie/: the scenery of each
stage (sun, meadow flowers and butterflies, moon, clouds and bubbles, the golden
star, a foreground ground strip per stage), the kitten's story poses, the friends
cheering, and the effects the movies are made of (twinkles, glows, rays,
confetti, hearts, fireworks, a vignette).

    python3 tools/art/movie_art.py

The movies themselves are built in src/stage/stage_movies.cpp from these pictures
and the ones of the other folders.
"""

import math
import random

import art_kit as K
from art_kit import INK, INK_SOFT, CREAM, WHITE, GOLD, GOLD_DEEP, P, g, f

OUT = "movie"
W, H = K.BW, K.BH


# ---- effects ------------------------------------------------------------------------------------


def twinkle(outlined):
    """A four-pointed twinkle on a 96 canvas: gold with the outline, or a plain white
    one (tinted by the movie) for star fields and sprays."""
    S = 96
    if outlined:
        b = [K.sparkle(48, 48, 40, GOLD, INK, 4), K.sparkle(44, 42, 12, WHITE)]
    else:
        b = [K.sparkle(48, 48, 44, WHITE)]
    return K.svg(S, S, b)


def glow():
    """A soft white glow, see-through at the rim; the movies tint it."""
    S = 256
    defs = K.rad("g", [(0, WHITE, 0.95), (0.35, WHITE, 0.55), (1, WHITE, 0)])
    return K.svg(S, S, ['<circle cx="128" cy="128" r="128" fill="url(#g)"/>'], defs)


def rays():
    """Sixteen soft wedges of light fanning out from the middle, fading outward."""
    S = 800
    defs = K.rad("fade", [(0, WHITE, 0.9), (0.55, WHITE, 0.45), (1, WHITE, 0)])
    b = []
    for i in range(16):
        a = math.radians(i * 22.5)
        w = 0.085
        pts = [(400, 400)]
        for k in range(5):
            t = a - w + 2 * w * k / 4
            pts.append((400 + 400 * math.cos(t), 400 + 400 * math.sin(t)))
        d = "M" + " L".join("%s %s" % (f(x), f(y)) for x, y in pts) + " Z"
        b.append('<path d="%s" fill="url(#fade)"/>' % d)
    return K.svg(S, S, b, defs)


def vignette():
    """Darkened edges for a screen-sized frame: clear in the middle, cocoa in the corners."""
    defs = K.rad("v", [(0, INK, 0), (0.62, INK, 0), (0.85, INK, 0.18), (1, INK, 0.42)], 0.5, 0.5, 0.72)
    return K.svg(W, H, ['<rect x="0" y="0" width="%d" height="%d" fill="url(#v)"/>' % (W, H)], defs)


def heart():
    S = 96
    defs = K.lin("h", [(0, "#ffb8c8", 1), (1, "#ff6f8e", 1)])
    b = [P(K.heart_path(48, 50, 40), "url(#h)", INK, 5),
         P("M28 36 C30 28 36 24 42 26", "none", WHITE, 5, ' opacity="0.7"')]
    return K.svg(S, S, b, defs)


CONFETTI = (("#ff9cc6", "rect"), ("#ffd45c", "circle"), ("#72c8f8", "rect"), ("#9edc7a", "star"),
            ("#b9a2ff", "circle"), ("#ff968a", "heart"))


def confetti(col, shape):
    S = 48
    if shape == "rect":
        b = [P(K.rounded_rect(10, 16, 28, 16, 4), col, INK, 3)]
    elif shape == "circle":
        b = [K.circle(24, 24, 12, col, INK, 3)]
    elif shape == "star":
        b = [K.star(24, 25, 17, col, 3)]
    else:
        b = [P(K.heart_path(24, 25, 16), col, INK, 3)]
    b.append(K.circle(19, 20, 3, WHITE, None, 0, ' opacity="0.7"'))
    return K.svg(S, S, b)


def firework(col, deep):
    """A bursting firework: a ring of dotted spokes around a bright twinkle."""
    S = 320
    defs = K.rad("fw", [(0, WHITE, 0.9), (0.3, col, 0.5), (1, col, 0)])
    b = ['<circle cx="160" cy="160" r="160" fill="url(#fw)"/>']
    for i in range(12):
        a = math.radians(i * 30)
        ca, sa = math.cos(a), math.sin(a)
        b.append(P("M%s %s L%s %s" % (f(160 + 46 * ca), f(160 + 46 * sa), f(160 + 104 * ca), f(160 + 104 * sa)),
                   "none", deep, 9))
        b.append(P("M%s %s L%s %s" % (f(160 + 46 * ca), f(160 + 46 * sa), f(160 + 104 * ca), f(160 + 104 * sa)),
                   "none", WHITE, 3, ' opacity="0.8"'))
        b.append(K.circle(160 + 128 * ca, 160 + 128 * sa, 9, col, INK, 3))
        a2 = math.radians(i * 30 + 15)
        b.append(K.sparkle(160 + 84 * math.cos(a2), 160 + 84 * math.sin(a2), 9, WHITE))
    b.append(K.sparkle(160, 160, 30, WHITE, deep, 3))
    return K.svg(S, S, b, defs)


def bubble():
    S = 140
    defs = K.rad("bb", [(0, WHITE, 0.05), (0.75, "#dff4ff", 0.35), (1, "#bfe6ff", 0.8)])
    b = [K.circle(70, 70, 62, "url(#bb)", "#5aaed6", 4),
         P("M34 52 C40 36 52 28 66 26", "none", WHITE, 8, ' opacity="0.9"'),
         K.circle(96, 98, 6, WHITE, None, 0, ' opacity="0.7"')]
    return K.svg(S, S, b, defs)


def zzz():
    """The sleepy z's of the home cats, on their own."""
    S = 120
    b = []
    for i, s in enumerate((26, 20, 15)):
        cx, cy = 30 + i * 30, 92 - i * 32
        d = "M%s %s L%s %s L%s %s L%s %s" % (f(cx - s / 2), f(cy - s / 2), f(cx + s / 2), f(cy - s / 2),
                                             f(cx - s / 2), f(cy + s / 2), f(cx + s / 2), f(cy + s / 2))
        b.append(P(d, "none", INK, s * 0.5) + P(d, "none", "#b8c8ff", s * 0.22))
    return K.svg(S, S, b)


# ---- the sky's big things ------------------------------------------------------------------------


def little_face(cx, cy, s, eyes="happy"):
    """A round sleepy-happy face for the sun, the moon and the star."""
    k = s / 40.0
    b = []
    for x in (-14, 14):
        if eyes == "happy":
            b.append(P("M%s %s C%s %s %s %s %s %s" % (f(cx + (x - 7) * k), f(cy), f(cx + (x - 4) * k), f(cy - 8 * k),
                                                      f(cx + (x + 4) * k), f(cy - 8 * k), f(cx + (x + 7) * k),
                                                      f(cy)), "none", INK, 4.5 * k))
        else:
            b.append(P("M%s %s C%s %s %s %s %s %s" % (f(cx + (x - 7) * k), f(cy - 3 * k), f(cx + (x - 4) * k),
                                                      f(cy + 4 * k), f(cx + (x + 4) * k), f(cy + 4 * k),
                                                      f(cx + (x + 7) * k), f(cy - 3 * k)), "none", INK, 4 * k))
    b.append(P("M%s %s C%s %s %s %s %s %s" % (f(cx - 6 * k), f(cy + 10 * k), f(cx - 3 * k), f(cy + 15 * k),
                                              f(cx + 3 * k), f(cy + 15 * k), f(cx + 6 * k), f(cy + 10 * k)),
               "none", INK, 4 * k))
    for x in (-24, 24):
        b.append(K.ellipse(cx + x * k, cy + 9 * k, 7 * k, 4.5 * k, "#ff9fb0", None, 0, ' opacity="0.7"'))
    return b


def sun():
    """The morning sun of stage 1: a warm disc with a smile and rounded rays."""
    S = 440
    defs = K.rad("halo", [(0, "#fff3b0", 0.9), (0.6, "#ffd45c", 0.35), (1, "#ffd45c", 0)])
    defs += K.lin("disc", [(0, "#fff1a0", 1), (1, "#ffb84c", 1)])
    b = ['<circle cx="220" cy="220" r="220" fill="url(#halo)"/>']
    for i in range(12):
        a = math.radians(i * 30)
        pts = [(220 + 118 * math.cos(a - 0.16), 220 + 118 * math.sin(a - 0.16)),
               (220 + 176 * math.cos(a), 220 + 176 * math.sin(a)),
               (220 + 118 * math.cos(a + 0.16), 220 + 118 * math.sin(a + 0.16))]
        b.append(P(K.rounded_poly(pts, 10), GOLD if i % 2 else "#ffc24c", INK, 6))
    b += [K.circle(220, 220, 112, "url(#disc)", INK, 8),
          P("M150 160 C170 130 206 118 238 120", "none", WHITE, 12, ' opacity="0.55"')]
    b += little_face(220, 228, 70)
    return K.svg(S, S, b, defs)


def moon():
    """The moon of stage 3: a crescent asleep, with a soft glow."""
    S = 440
    defs = K.rad("mhalo", [(0, "#fff6c8", 0.7), (0.5, "#fff3b0", 0.25), (1, "#fff3b0", 0)])
    defs += K.lin("mdisc", [(0, "#fffbe0", 1), (1, "#ffe27a", 1)])
    crescent = ("M260 60 C170 50 90 124 90 220 C90 318 170 388 266 380 C312 376 348 356 370 326 "
                "C270 346 188 280 190 196 C192 128 226 82 260 60 Z")
    b = ['<circle cx="220" cy="220" r="220" fill="url(#mhalo)"/>',
         P(crescent, "url(#mdisc)", INK, 8),
         P("M152 132 C170 104 200 86 230 78", "none", WHITE, 10, ' opacity="0.6"'),
         K.circle(150, 300, 12, "#f6d070", None, 0, ' opacity="0.7"'),
         K.circle(126, 230, 8, "#f6d070", None, 0, ' opacity="0.7"')]
    # a sleepy face on the crescent's belly
    b.append(P("M122 196 C128 204 138 204 144 196", "none", INK, 5))
    b.append(P("M150 248 C156 254 164 254 170 248", "none", INK, 5))
    b.append(K.ellipse(126, 226, 9, 5, "#ff9fb0", None, 0, ' opacity="0.7"'))
    return K.svg(S, S, b, defs)


def star_big():
    """The golden star of stage 5 and of the opening: the kitten's dream."""
    S = 440
    defs = K.rad("shalo", [(0, "#fff6c8", 1), (0.45, "#ffd45c", 0.45), (1, "#ffd45c", 0)])
    defs += K.lin("sdisc", [(0, "#fff3a8", 1), (1, "#ffb21e", 1)])
    b = ['<circle cx="220" cy="220" r="220" fill="url(#shalo)"/>',
         P(K.rounded_poly(K.star_points(220, 232, 150, 74, 5, -90), 22), "url(#sdisc)", INK, 9),
         P("M166 170 L196 126", "none", WHITE, 14, ' opacity="0.6"')]
    b += little_face(220, 236, 52)
    for x, y, s in ((62, 80, 22), (380, 96, 16), (390, 350, 20), (50, 330, 14)):
        b.append(K.sparkle(x, y, s, WHITE, GOLD_DEEP, 2.5))
    return K.svg(S, S, b, defs)


def shooting_star():
    """A small star with a fading trail behind it (the trail to the left)."""
    Wd, Hd = 520, 160
    defs = K.lin("trail", [(0, WHITE, 0), (0.7, "#fff3b0", 0.55), (1, "#fff3b0", 0.9)], 0, 0, 1, 0)
    b = [P("M20 80 C200 62 330 58 430 64 L430 96 C330 100 200 96 20 80 Z", "url(#trail)", "none", 0),
         K.star(440, 80, 44, GOLD, 6),
         K.sparkle(300, 50, 10, WHITE), K.sparkle(220, 110, 8, WHITE)]
    return K.svg(Wd, Hd, b, defs)


def cloud():
    Wd, Hd = 480, 260
    defs = K.lin("cl", [(0, WHITE, 1), (1, "#e4f2ff", 1)])
    b = [K.shadow(240, 232, 190, 14, 0.08),
         P(K.cloud_path(240, 168, 1.7), "url(#cl)", "#9fc4e4", 7),
         P("M120 130 C130 100 160 84 196 88", "none", WHITE, 10, ' opacity="0.9"')]
    return K.svg(Wd, Hd, b, defs)


def flower(petal, centre):
    """A meadow flower on its stem, for blooming along the ground."""
    Wd, Hd = 120, 200
    b = [P("M60 196 C58 160 64 130 60 96", "none", INK, 12) + P("M60 196 C58 160 64 130 60 96", "none", "#7cc46a", 6),
         P("M60 160 C40 150 28 136 26 120 C44 122 58 136 60 160 Z", "#9edc7a", INK, 5),
         P("M62 140 C80 132 92 118 94 104 C76 106 64 120 62 140 Z", "#9edc7a", INK, 5)]
    for i in range(5):
        a = math.radians(i * 72 - 90)
        b.append(K.ellipse(60 + 26 * math.cos(a), 62 + 26 * math.sin(a), 20, 15, petal, INK, 5,
                           ' transform="rotate(%s %s %s)"' % (f(i * 72), f(60 + 26 * math.cos(a)),
                                                               f(62 + 26 * math.sin(a)))))
    b.append(K.circle(60, 62, 15, centre, INK, 5))
    b.append(K.circle(55, 57, 4, WHITE, None, 0, ' opacity="0.8"'))
    return K.svg(Wd, Hd, b)


def butterfly(open_):
    """A butterfly seen from above; the two pictures flap its wings."""
    Wd, Hd = 140, 120
    k = 1.0 if open_ else 0.45
    wings = []
    for s in (-1, 1):
        wings.append(K.ellipse(70 + s * 30 * k, 44, 30 * k, 26, "#ffb8d8", INK, 5,
                               ' transform="rotate(%s %s 44)"' % (f(s * 24), f(70 + s * 30 * k))))
        wings.append(K.ellipse(70 + s * 22 * k, 80, 20 * k, 17, "#ffd970", INK, 5))
        wings.append(K.circle(70 + s * 30 * k, 40, 7 * k, WHITE, None, 0, ' opacity="0.8"'))
    b = wings + [P("M70 30 L70 96", "none", INK, 10), P("M70 30 C66 18 60 12 54 10 M70 30 C74 18 80 12 86 10",
                                                           "none", INK, 4)]
    return K.svg(Wd, Hd, b)


def window_night():
    """The home room's window glass at night (laid over the glass of home/bg_home, 348 x 420),
    with the moon's glow and a few stars; the movie puts the golden star in it."""
    Wd, Hd = 348, 420
    defs = K.lin("nightglass", [(0, "#232a66", 1), (1, "#4a4f9c", 1)])
    glass = "M0 420 L0 158 C0 46 82 0 174 0 C266 0 348 46 348 158 L348 420 Z"
    b = [P(glass, "url(#nightglass)", "none", 0)]
    for x, y, s in ((60, 120, 9), (120, 260, 6), (250, 330, 7), (300, 190, 6), (90, 360, 5), (200, 80, 5)):
        b.append(K.sparkle(x, y, s, "#fff6d6"))
    b.append(P("M0 380 C90 360 150 376 210 368 C270 360 310 370 348 362 L348 420 L0 420 Z", "#3a3f86", "none", 0))
    b.append(P(glass, "none", INK_SOFT, 5))
    return K.svg(Wd, Hd, b, defs)


# ---- the ground of each stage ---------------------------------------------------------------------
# A strip 828 x 600 laid along the bottom of a scene; its top edge is open sky.

GW, GH = 828, 600


def ground(stage):
    rnd = random.Random(stage * 17)
    defs = ""
    b = []
    if stage == 1:  # morning: peach hills with grass and dew
        b.append(K.hills(230, "#ffc8a8", 0.8, 70).replace("1792", str(GH)))
        defs += K.lin("g1", [(0, "#c8ecaa", 1), (1, "#86c874", 1)])
        b.append(P("M-10 330 C160 250 330 290 440 320 C560 352 700 270 838 300 L838 610 L-10 610 Z", "url(#g1)",
                   INK, 7))
        for x in range(30, 828, 90):
            y = 360 + rnd.randint(0, 150)
            b.append(P("M%d %d C%d %d %d %d %d %d M%d %d C%d %d %d %d %d %d" % (
                x, y, x - 4, y - 16, x - 10, y - 22, x - 14, y - 26, x, y, x + 4, y - 18, x + 8, y - 24, x + 14,
                y - 30), "none", "#6fb060", 5))
        for x, y in ((120, 420), (300, 500), (520, 440), (700, 520)):
            b.append(K.circle(x, y, 6, WHITE, None, 0, ' opacity="0.8"'))
    elif stage == 2:  # meadow: bright green rolls with flowers
        defs += K.lin("g2a", [(0, "#b8e6a8", 1), (1, "#8ccc78", 1)])
        defs += K.lin("g2b", [(0, "#a8e090", 1), (1, "#74bc60", 1)])
        b.append(P("M-10 250 C150 180 300 210 420 250 C560 290 690 200 838 230 L838 610 L-10 610 Z", "url(#g2a)",
                   INK, 7))
        b.append(P("M-10 380 C180 320 330 350 460 380 C600 410 720 340 838 360 L838 610 L-10 610 Z", "url(#g2b)",
                   INK, 7))
        for i in range(16):
            x = 30 + i * 52 + rnd.randint(-14, 14)
            y = 420 + rnd.randint(0, 140)
            col = ("#ff9cc6", "#ffffff", "#ffd970")[i % 3]
            b.append(g(K.B.emblem_flower(col), x, y, 1.1))
    elif stage == 3:  # night: lavender hills under the moon, little lights
        defs += K.lin("g3a", [(0, "#8a7ad0", 1), (1, "#6a5ab4", 1)])
        defs += K.lin("g3b", [(0, "#7464c0", 1), (1, "#54449a", 1)])
        b.append(P("M-10 260 C160 190 310 220 430 260 C560 300 700 210 838 240 L838 610 L-10 610 Z", "url(#g3a)",
                   "#3c2f6a", 7))
        b.append(P("M-10 390 C170 330 330 360 460 390 C600 420 720 350 838 370 L838 610 L-10 610 Z", "url(#g3b)",
                   "#3c2f6a", 7))
        for x, y in ((110, 330), (260, 440), (420, 350), (590, 470), (740, 320), (170, 530), (660, 540)):
            b.append(K.circle(x, y, 16, "#fff6a0", None, 0, ' opacity="0.22"'))
            b.append(K.circle(x, y, 6, "#fff6a0", None, 0))
    elif stage == 4:  # the sky: a bank of clouds to stand on
        defs += K.lin("g4", [(0, WHITE, 1), (1, "#d8ecfc", 1)])
        for cx, cy, s in ((100, 300, 1.3), (330, 270, 1.5), (580, 300, 1.4), (790, 270, 1.3)):
            b.append(P(K.cloud_path(cx, cy, s), "url(#g4)", "#9fc4e4", 7))
        b.append(P("M-10 300 L838 300 L838 610 L-10 610 Z", "url(#g4)", "none", 0))
        b.append(P("M-10 300 C120 340 250 300 380 330 C520 360 660 310 838 330", "none", "#cfe6f8", 10))
        for x, y, r in ((140, 420, 16), (360, 480, 12), (600, 430, 18), (720, 520, 10)):
            b.append(K.circle(x, y, r, "#dff4ff", "#8fc0e0", 3))
    else:  # golden dunes with star flowers
        defs += K.lin("g5a", [(0, "#ffe09a", 1), (1, "#ffc060", 1)])
        defs += K.lin("g5b", [(0, "#ffd27a", 1), (1, "#f0a040", 1)])
        b.append(P("M-10 260 C160 190 310 230 430 260 C560 290 700 210 838 240 L838 610 L-10 610 Z", "url(#g5a)",
                   INK, 7))
        b.append(P("M-10 390 C170 330 330 360 460 390 C600 420 720 350 838 370 L838 610 L-10 610 Z", "url(#g5b)",
                   INK, 7))
        for i in range(10):
            x = 50 + i * 82 + rnd.randint(-16, 16)
            y = 430 + rnd.randint(0, 120)
            b.append(K.star(x, y, 14, "#fff3b0", 3.5))
    return K.svg(GW, GH, b, defs)


# ---- the kitten and its friends --------------------------------------------------------------------


def kitten_look_up():
    """The kitten sitting and looking up at the sky, eyes wide."""
    body = K.sitting_body() + [K.head(4, 6, 1, 12, "wide", "o")]
    return K.svg(256, 256, [K.shadow(128, 240, 96, 11, 0.16), g(body, 15, 29, 0.88)], K.fur_defs())


def kitten_reach():
    """The kitten on its hind legs, one paw stretched up (facing left)."""
    body = K.sitting_body() + [K.head(6, 4, 1, 10, "happy", "open"), K.k_arm(96, 178, 14, 46, 24)]
    return K.svg(256, 256, [K.shadow(128, 240, 96, 11, 0.16), g(body, 15, 29, 0.88)], K.fur_defs())


def crown_shape():
    """The kitten's golden crown, 120 x 60 from (64, 6) (uses the gradient "crown")."""
    return [P(K.rounded_poly([(70, 58), (64, 14), (94, 40), (124, 6), (154, 40), (184, 14), (178, 58)], 6),
              "url(#crown)", INK, 6),
            P(K.rounded_rect(66, 46, 116, 18, 7), GOLD, INK, 5),
            K.circle(124, 55, 6, "#ff6f9a", INK, 3), K.circle(92, 55, 5, "#7ad8ff", INK, 3),
            K.circle(156, 55, 5, "#8ae07a", INK, 3)]


CROWN_DEFS = K.lin("crown", [(0, "#fff1a8", 1), (1, "#f0a830", 1)])


def crown():
    """The crown on its own (coming down to the kitten, lying beside it at night)."""
    return K.svg(140, 80, [g(crown_shape(), -56, 6), K.sparkle(118, 18, 8, WHITE)], CROWN_DEFS)


def kitten_crown(pose):
    """The kitten cheering with the crown on its head (the finale); two frames."""
    kb, kd = K.kitten(pose)
    crown = g(crown_shape(), -4, 2, rot=-4, rc=(124, 40))
    # the head leans with the cheer (as K.kitten's cheer poses do), and the crown with it
    crown = g(crown, rot=-4 if pose == "cheer_a" else 4, rc=(128, 236))
    defs = kd + CROWN_DEFS
    return K.svg(256, 256, [K.shadow(128, 240, 96, 11, 0.16), g(kb + [crown], 13, 22, 0.9)], defs)


def kitten_pose(pose, fur="orange", flip=False, after=(), shadow=True):
    before = [K.shadow(128, 240, 96, 11, 0.16)] if shadow else []
    return K.kitten_svg(pose, fur, flip=flip, extras_before=before, extras_after=list(after))


def main():
    start = len(K.WRITTEN)
    K.write(OUT, "twinkle", twinkle(True))
    K.write(OUT, "twinkle_white", twinkle(False))
    K.write(OUT, "glow", glow())
    K.write(OUT, "rays", rays())
    K.write(OUT, "vignette", vignette())
    K.write(OUT, "heart", heart())
    for i, (col, shape) in enumerate(CONFETTI, 1):
        K.write(OUT, "confetti_%d" % i, confetti(col, shape))
    for name, col, deep in (("gold", "#ffd45c", "#f0a830"), ("pink", "#ff9cc6", "#e8588e"),
                            ("blue", "#9fd8ff", "#4aa0e0")):
        K.write(OUT, "firework_" + name, firework(col, deep))
    K.write(OUT, "bubble", bubble())
    K.write(OUT, "zzz", zzz())
    K.write(OUT, "sun", sun())
    K.write(OUT, "moon", moon())
    K.write(OUT, "star_big", star_big())
    K.write(OUT, "shooting_star", shooting_star())
    K.write(OUT, "cloud", cloud())
    K.write(OUT, "window_night", window_night())
    for name, petal, centre in (("pink", "#ffb8d8", "#ffd970"), ("yellow", "#ffe27e", "#f4a35e"),
                                ("white", "#ffffff", "#ffd45c")):
        K.write(OUT, "flower_" + name, flower(petal, centre))
    K.write(OUT, "butterfly_a", butterfly(True))
    K.write(OUT, "butterfly_b", butterfly(False))
    for stage in range(1, 6):
        K.write(OUT, "ground_%d" % stage, ground(stage))
    K.write(OUT, "kitten_sleep", kitten_pose("sleep", after=()))
    K.write(OUT, "kitten_look_up", kitten_look_up())
    K.write(OUT, "kitten_reach", kitten_reach())
    K.write(OUT, "kitten_wave", kitten_pose("wave"))
    K.write(OUT, "kitten_happy", kitten_pose("sit_happy"))
    K.write(OUT, "crown", crown())
    K.write(OUT, "kitten_crown", kitten_crown("cheer_a"))
    K.write(OUT, "kitten_crown_b", kitten_crown("cheer_b"))
    # in the air: no shadow under them
    K.write(OUT, "kitten_jump_a", kitten_pose("jump_a", shadow=False))
    K.write(OUT, "kitten_jump_b", kitten_pose("jump_b", shadow=False))
    for fur in K.HOME_CATS:
        K.write(OUT, "friend_%s_cheer_a" % fur, kitten_pose("cheer_a", fur))
        K.write(OUT, "friend_%s_cheer_b" % fur, kitten_pose("cheer_b", fur))
    K.report(OUT, start)


if __name__ == "__main__":
    main()
