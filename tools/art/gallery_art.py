#!/usr/bin/env python3
"""Writes the gallery pieces under assets/art/gallery/.

A piece is the picture of one panel level of one stage: a card in the level's
colours with its emblem and value, and the kitten in that stage's pose. Each
piece is written as an upper and a lower half (piece_<stage>_<level>_up and
_dn, 256 x 160 each) that together show the whole 256 x 320 card; both halves
are the same drawing seen through a different window, so they meet without a
seam. Stages are 1..5 and ex (the refill stage). Also written: the locked piece
(both halves), the present star and its glow, and a stage button for the refill
stage's page.

    python3 tools/art/gallery_art.py
"""

import art_kit as K
from art_kit import INK, INK_SOFT, CREAM, WHITE, GOLD, GOLD_DEEP, P, g, f

OUT = "gallery"
CW, CH = 256, 320
HALF = CH // 2
STAGES = ("1", "2", "3", "4", "5", "ex")

# Per stage: the kitten's pose, where the kitten stands (tx, ty, scale), where
# the emblem goes (x, y, scale) and the faint motif behind.
POSES = {
    "1": ("sit", (50, 40, 0.78), (62, 238, 2.0), "rays"),
    "2": ("play", (46, 50, 0.76), (58, 150, 1.9), "flowers"),
    "3": ("sleep", (30, 52, 0.84), (178, 86, 1.7), "stars"),
    "4": ("jump_a", (54, 44, 0.76), (62, 78, 1.8), "bubbles"),
    "5": ("cheer_a", (30, 44, 0.76), (128, 44, 1.5), "sparkles"),
    "ex": ("eat", (58, 42, 0.78), (74, 214, 1.4), "bowls"),
}


def motif(kind, col):
    b = []
    if kind == "rays":
        for i in range(9):
            x = 16 + i * 30
            b.append(P("M128 -40 L%d 330" % (x * 2 - 128), "none", col, 14, ' opacity="0.16"'))
    elif kind == "flowers":
        for x, y in ((30, 40), (226, 60), (200, 290), (40, 300), (128, 20)):
            b.append(g(K.B.emblem_flower(col).replace('stroke="%s"' % INK, 'stroke="none"'), x, y, 1.0, opacity=0.3))
    elif kind == "stars":
        for x, y, s in ((36, 40, 9), (220, 170, 7), (30, 180, 6), (120, 30, 6), (226, 280, 8), (60, 286, 6)):
            b.append(K.sparkle(x, y, s, col))
    elif kind == "bubbles":
        for x, y, r in ((210, 40, 16), (30, 200, 12), (224, 230, 10), (160, 22, 8), (40, 290, 14)):
            b.append(K.circle(x, y, r, WHITE, col, 3, ' opacity="0.45"'))
    elif kind == "sparkles":
        for x, y, s in ((30, 60, 10), (226, 80, 12), (220, 280, 8), (36, 270, 9)):
            b.append(K.sparkle(x, y, s, col))
    else:
        for x, y in ((36, 46), (222, 250)):
            b.append(g(K.B.emblem_paw(col).replace('stroke="%s"' % INK, 'stroke="none"'), x, y, 1.0, opacity=0.3))
    return b


def card(top, deep, rich, level):
    """The card outline and face; returns defs and (y0, y1, element) parts."""
    defs = K.lin("face", [(0, top, 1), (1, deep, 1)])
    parts = [(0, CH, P(K.rounded_rect(6, 6, CW - 12, CH - 12, 26), "url(#face)", INK, 7))]
    if level == 14:
        defs += K.lin("rim", [(0, "#ff7a8a", 1), (0.2, "#ffb45c", 1), (0.4, "#ffe066", 1), (0.6, "#8ae07a", 1),
                              (0.8, "#7ad8ff", 1), (1, "#c79cff", 1)], 0, 0, 1, 1)
    rim = "url(#rim)" if level == 14 else (GOLD if rich else CREAM)
    parts.append((0, CH, P(K.rounded_rect(16, 16, CW - 32, CH - 32, 18), "none", rim, 7 if rich else 4,
                           '' if rich else ' opacity="0.8"')))
    parts.append((0, 60, K.gloss_line(40, 26, CW - 40, 7, 0.6)))
    return defs, parts


def piece(stage, level):
    top, deep, emb, rich = K.LEVELS[level]
    pose, (kx, ky, ks), (ex, ey, es), kind = POSES[stage]
    defs, parts = card(top, deep, rich, level)
    for el in motif(kind, WHITE if level not in (1, 2, 4, 11) else deep):
        parts.append((0, CH, el))
    # the floor the kitten sits on
    parts.append((230, 270, K.ellipse(128, 250, 100, 14, INK, None, 0, ' opacity="0.12"')))
    kb, kd = K.kitten(pose)
    defs += kd
    kitten = g(kb, kx, ky, ks)
    emblem = g(K.EMBLEMS[level](emb), ex, ey, es)
    halo = K.circle(ex, ey, 28 * es, WHITE, None, 0, ' opacity="0.45"')
    ey0, ey1 = ey - 32 * es, ey + 32 * es
    if stage == "3":
        # the emblem is the kitten's dream, in a little cloud
        parts.append((ey0 - 20, ey1 + 50, P(K.cloud_path(ex, ey + 14, 0.42), WHITE, INK, 5, ' opacity="0.95"')))
        parts.append((ey1, ey1 + 50, K.circle(ex - 40, ey1 + 24, 9, WHITE, INK, 4) +
                      K.circle(ex - 56, ey1 + 44, 6, WHITE, INK, 4)))
        parts.append((ey0, ey1, emblem))
        parts.append((ky, CH, kitten))
    elif stage == "ex":
        parts.append((ky, CH, kitten))
        parts.append((ey0, ey1 + 20, halo + emblem))
        bowl = ("M-50 -6 L50 -6 C48 24 30 38 0 38 C-30 38 -48 24 -50 -6 Z")
        parts.append((ey - 10, ey + 50, g(P(bowl, "#72c8f8", INK, 6) + P("M-50 -6 L50 -6", "none", INK, 6) +
                                          P("M-40 8 C-20 16 20 16 40 8", "none", WHITE, 5, ' opacity="0.6"'),
                                          ex, ey + 14)))
    elif stage == "1":
        parts.append((ky, CH, kitten))
        parts.append((ey0, ey1, halo + emblem))
    else:
        parts.append((ey0, ey1, halo + emblem))
        parts.append((ky, CH, kitten))
    if rich:
        for x, y, s in ((40, 120, 8), (220, 140, 7), (210, 36, 6)):
            parts.append((y - s, y + s, K.sparkle(x, y, s, WHITE)))
    # the value on a plate at the bottom
    value = str(2 ** level)
    pw = max(84, K.number_width(value) * 3.0 + 40)
    parts.append((262, 312, P(K.rounded_rect(128 - pw / 2, 266, pw, 42, 21), GOLD if rich else "#fff8ef", INK, 5)))
    if rich:
        parts.append((262, 312, K.number(value, 128, 287, 28, WHITE, INK, 2.2, 1.6)))
    else:
        parts.append((262, 312, K.number(value, 128, 287, 28, INK, WHITE, 2.2, 1.4)))
    return defs, parts


def halves(defs, parts):
    out = []
    for y0, y1 in ((0, HALF), (HALF, CH)):
        body = [el for a, b, el in parts if b > y0 and a < y1]
        out.append(K.svg(CW, HALF, body, defs, (0, y0, CW, HALF)))
    return out


def locked():
    defs, parts = card("#f1ebe6", "#d6ccc4", False, 0)
    parts.append((60, 240, K.circle(128, 150, 70, WHITE, None, 0, ' opacity="0.5"')))
    q = "M104 118 C104 82 152 82 152 116 C152 140 128 140 128 166"
    parts.append((80, 200, P(q, "none", INK, 30) + P(q, "none", "#b8aca4", 16)))
    parts.append((180, 220, K.circle(128, 196, 11, "#b8aca4", INK, 5)))
    parts.append((230, 312, K.lock(128, 270, 26, False, "#d9cfc8", "#b8aca4")))
    return halves(defs, parts)


def star():
    S = 120
    b = [K.circle(60, 62, 54, "#fff6c8", None, 0, ' opacity="0.6"'), K.star(60, 64, 46, GOLD, 6),
         K.sparkle(98, 22, 10, WHITE, GOLD_DEEP, 2)]
    return K.svg(S, S, b)


def star_fx():
    S = 200
    defs = K.rad("glow", [(0, "#fff6c8", 0), (0.55, "#fff6c8", 0.0), (0.75, "#ffe27a", 0.8), (1, "#ffe27a", 0)])
    b = [K.circle(100, 100, 96, "url(#glow)", None, 0)]
    for i, (x, y, s) in enumerate(((100, 14, 12), (186, 100, 10), (100, 186, 12), (14, 100, 10), (40, 40, 7),
                                   (160, 40, 7), (160, 160, 7), (40, 160, 7))):
        b.append(K.sparkle(x, y, s, GOLD if i < 4 else WHITE, INK if i < 4 else None, 2))
    return K.svg(S, S, b, defs)


def stage_btn_ex():
    S = 220
    defs, b = K.disc_button("face", 110, 104, 96, "#fff6e8", "#ffc9a0")
    b.append(K.circle(110, 104, 80, "none", WHITE, 5, ' opacity="0.6"'))
    bowl = "M-60 -6 L60 -6 C58 30 36 46 0 46 C-36 46 -58 30 -60 -6 Z"
    for x, y, lv in ((-30, -22, 4), (4, -30, 8), (32, -20, 11), (-4, -56, 13)):
        b.append(P(K.diamond(110 + x, 110 + y, 22, 5), K.LEVELS[lv][1], INK, 4))
    b.append(g(P(bowl, "#72c8f8", INK, 6) + P("M-60 -6 L60 -6", "none", INK, 6) +
               g(K.B.emblem_paw(WHITE).replace('stroke="%s"' % INK, 'stroke="none"'), 0, 20, 0.8, opacity=0.85),
               110, 118))
    return K.svg(S, S, b, defs)


def main():
    start = len(K.WRITTEN)
    for stage in STAGES:
        for level in range(1, 15):
            up, dn = halves(*piece(stage, level))
            K.write(OUT, "piece_%s_%02d_up" % (stage, level), up)
            K.write(OUT, "piece_%s_%02d_dn" % (stage, level), dn)
    up, dn = locked()
    K.write(OUT, "piece_locked_up", up)
    K.write(OUT, "piece_locked_dn", dn)
    K.write(OUT, "star", star())
    K.write(OUT, "star_fx", star_fx())
    K.write(OUT, "stage_btn_ex", stage_btn_ex())
    K.report(OUT, start)


if __name__ == "__main__":
    main()
