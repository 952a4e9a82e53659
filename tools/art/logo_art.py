#!/usr/bin/env python3
"""Writes the logo scene's pictures and the app icon under assets/art/logo/.

    python3 tools/art/logo_art.py
"""

import art_kit as K
from art_kit import INK, INK_SOFT, CREAM, WHITE, GOLD, GOLD_DEEP, P, g, f

OUT = "logo"


def studio_mark(cx, cy, s):
    """Our studio's mark: a round mossy knoll with a little door, a sprout on top."""
    k = s / 100.0
    defs = K.lin("moss", [(0, "#c8ecaa", 1), (1, "#86c874", 1)])
    defs += K.lin("door", [(0, "#ffd9a8", 1), (1, "#f0a868", 1)])
    b = [K.shadow(cx, cy + 96 * k, 112 * k, 14 * k, 0.16),
         P("M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z" % (
             f(cx - 110 * k), f(cy + 92 * k), f(cx - 120 * k), f(cy - 40 * k), f(cx - 40 * k), f(cy - 96 * k),
             f(cx), f(cy - 96 * k), f(cx + 40 * k), f(cy - 96 * k), f(cx + 120 * k), f(cy - 40 * k),
             f(cx + 110 * k), f(cy + 92 * k)), "url(#moss)", INK, 8 * k),
         P("M%s %s C%s %s %s %s %s %s" % (f(cx - 70 * k), f(cy - 50 * k), f(cx - 50 * k), f(cy - 76 * k),
                                          f(cx - 20 * k), f(cy - 84 * k), f(cx + 6 * k), f(cy - 84 * k)),
           "none", WHITE, 8 * k, ' opacity="0.6"'),
         # the door
         P("M%s %s L%s %s C%s %s %s %s %s %s L%s %s Z" % (
             f(cx - 30 * k), f(cy + 92 * k), f(cx - 30 * k), f(cy + 30 * k), f(cx - 30 * k), f(cy - 8 * k),
             f(cx + 30 * k), f(cy - 8 * k), f(cx + 30 * k), f(cy + 30 * k), f(cx + 30 * k), f(cy + 92 * k)),
           "url(#door)", INK, 7 * k),
         P("M%s %s L%s %s" % (f(cx), f(cy + 4 * k), f(cx), f(cy + 90 * k)), "none", INK_SOFT, 4 * k),
         K.circle(cx + 16 * k, cy + 52 * k, 5 * k, GOLD, INK, 3 * k),
         # a round window and the sprout
         K.circle(cx + 62 * k, cy + 16 * k, 16 * k, "#fff6c8", INK, 6 * k),
         P("M%s %s L%s %s M%s %s L%s %s" % (f(cx + 62 * k), f(cy + 2 * k), f(cx + 62 * k), f(cy + 30 * k),
                                           f(cx + 48 * k), f(cy + 16 * k), f(cx + 76 * k), f(cy + 16 * k)),
           "none", INK, 4 * k),
         P("M%s %s C%s %s %s %s %s %s" % (f(cx), f(cy - 94 * k), f(cx), f(cy - 110 * k), f(cx - 4 * k),
                                          f(cy - 118 * k), f(cx - 8 * k), f(cy - 126 * k)), "none", INK, 6 * k),
         P("M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z" % (
             f(cx - 6 * k), f(cy - 120 * k), f(cx - 40 * k), f(cy - 140 * k), f(cx - 50 * k), f(cy - 112 * k),
             f(cx - 40 * k), f(cy - 104 * k), f(cx - 28 * k), f(cy - 96 * k), f(cx - 10 * k), f(cy - 106 * k),
             f(cx - 6 * k), f(cy - 120 * k)), "#9ee07e", INK, 5 * k),
         P("M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z" % (
             f(cx - 2 * k), f(cy - 116 * k), f(cx + 28 * k), f(cy - 146 * k), f(cx + 52 * k), f(cy - 126 * k),
             f(cx + 44 * k), f(cy - 112 * k), f(cx + 34 * k), f(cy - 98 * k), f(cx + 10 * k), f(cy - 102 * k),
             f(cx - 2 * k), f(cy - 116 * k)), "#b8ec94", INK, 5 * k),
         K.paw_print(cx - 70 * k, cy + 44 * k, 16 * k, "#6fb060", opacity=0.55)]
    return defs, b


def company():
    W, H = 800, 440
    defs, b = studio_mark(400, 190, 120)
    size = 11.0
    text = "mossnook"
    x0 = 400 - K.word_width(text) * size / 2
    b.append(K.word(text, x0, 414, size, "#fff3e0", INK, 2.3, 1.4))
    return K.svg(W, H, b, defs)


TITLE_COLOURS = ["#ffb27a", "#ffd970", "#ff9cc6", "#9edc7a", "#72c8f8", "#ffb27a", "#b8a8ff", "#ff968a"]


def title():
    W, H = 900, 520
    size = 17.0
    text = "Quillory"
    x0 = W / 2 - K.word_width(text) * size / 2
    base = 395
    defs = K.rad("halo", [(0, "#fff6c8", 0.9), (1, "#fff6c8", 0)])
    b = ['<ellipse cx="450" cy="290" rx="440" ry="200" fill="url(#halo)"/>']
    # a plinth shadow under the letters, then the letters
    b.append(g(K.word(text, x0, base, size, INK_SOFT, INK_SOFT, 2.3, 1.3, False), 0, 12, opacity=0.55))
    b.append(K.word(text, x0, base, size, TITLE_COLOURS, INK, 2.3, 1.3))
    # the kitten peeks over the tall l's
    kb, kd = K.kitten("sit_happy")
    defs += kd
    lx = x0 + (K.GLYPHS["Q"][0] + K.GLYPHS["u"][0] + K.GLYPHS["i"][0] + 3 * K.LETTER_GAP) * size
    b.insert(1, g(kb, lx - 10, base - 10 * size - 236 * 0.72 + 14, 0.72))
    for x, y, s in ((110, 160, 22), (800, 150, 18), (820, 430, 14), (70, 430, 12)):
        b.append(K.sparkle(x, y, s, GOLD, INK, 2.5))
    return K.svg(W, H, b, defs)


def sound_on():
    """The picture asking to play with the sound on: the kitten in headphones."""
    W, H = 640, 640
    defs = K.rad("glow", [(0, "#fff6e0", 1), (0.7, "#ffe9cc", 1), (1, "#ffe9cc", 0)])
    defs += K.lin("cup", [(0, "#ffb8d4", 1), (1, "#ff86b0", 1)])
    b = [K.circle(320, 330, 290, "url(#glow)", None, 0)]
    kb, kd = K.kitten("sit_happy")
    defs += kd
    cat = [g(kb, 0, 0)]
    # headphones over the head (head centre about 120, 100 on the cat canvas)
    band = "M40 100 C40 20 200 12 206 96"
    cat.append(K.tube(band, 12, "#ff9cc6", 5))
    for x, y in ((36, 112), (204, 104)):
        cat.append(K.ellipse(x, y, 22, 30, "url(#cup)", INK, 6))
        cat.append(K.ellipse(x, y, 10, 16, "#ffe0ee", None, 0))
    b.append(g(cat, 320 - 128 * 1.7, 560 - 246 * 1.7, 1.7))
    # notes floating up
    def note(x, y, s, col, rot):
        k = s / 40.0
        return g([P("M%s %s L%s %s L%s %s" % (f(14 * k), f(18 * k), f(14 * k), f(-30 * k), f(34 * k), f(-22 * k)),
                    "none", INK, 7 * k),
                  K.ellipse(0, 20 * k, 16 * k, 12 * k, col, INK, 5 * k, ' transform="rotate(-20 0 %s)"' % f(20 * k))],
                 x, y, rot=rot)
    b += [note(110, 170, 60, "#ffd970", -12), note(540, 130, 52, "#72c8f8", 10), note(560, 300, 40, "#9edc7a", 6),
          note(80, 330, 40, "#ff9cc6", -6)]
    for x, y, s in ((190, 90, 14), (450, 70, 12), (600, 420, 12)):
        b.append(K.sparkle(x, y, s, GOLD, INK, 2.2))
    return K.svg(W, H, b, defs)


def app_icon():
    S = 256
    defs = K.lin("bg", [(0, "#fff1dc", 1), (1, "#ffc9a0", 1)])
    defs += K.rad("glow", [(0, WHITE, 0.8), (1, WHITE, 0)])
    b = [P(K.rounded_rect(4, 4, 248, 248, 52), "url(#bg)", INK, 8),
         K.circle(128, 110, 110, "url(#glow)", None, 0)]
    # a small coral panel with the heart, the kitten sitting on it
    lv = ("#ffd2cc", "#ff968a", "#f2576b")
    defs += K.lin("pnl", [(0, lv[0], 1), (1, lv[1], 1)])
    b.append(P(K.diamond(128, 188, 50, 11), INK_SOFT, INK, 5))
    b.append(P(K.diamond(128, 181, 50, 11), "url(#pnl)", INK, 5))
    b.append(g(K.B.emblem_heart(lv[2]), 128, 204, 0.7))
    kb, kd = K.kitten("sit")
    defs += kd
    b.append(g(kb, 128 - 128 * 0.64, 180 - 236 * 0.64, 0.64))
    b.append(K.sparkle(42, 52, 14, GOLD, INK, 2.5))
    b.append(K.sparkle(214, 46, 10, WHITE, INK, 2))
    b.append(P(K.rounded_rect(14, 14, 228, 228, 44), "none", WHITE, 5, ' opacity="0.5"'))
    return K.svg(S, S, b, defs)


def wipe_paw():
    """A big soft paw print that covers the screen in the wipe between scenes."""
    S = 512
    defs = K.lin("paw", [(0, "#ffd7b8", 1), (1, "#ffb08a", 1)])
    b = [g(K.B.emblem_paw("url(#paw)").replace('stroke-width="3.2"', 'stroke-width="2.4"'), 256, 270, 11)]
    b.append(g([K.ellipse(-13, -8, 2.2, 1.4, WHITE, None, 0, ' opacity="0.6"'),
                K.ellipse(-5, -16, 2.2, 1.4, WHITE, None, 0, ' opacity="0.6"'),
                K.ellipse(5, -16, 2.2, 1.4, WHITE, None, 0, ' opacity="0.6"'),
                K.ellipse(13, -8, 2.2, 1.4, WHITE, None, 0, ' opacity="0.6"'),
                K.ellipse(-4, 2, 4.5, 2, WHITE, None, 0, ' opacity="0.5"')], 256, 270, 11))
    return K.svg(S, S, b, defs)


def main():
    start = len(K.WRITTEN)
    K.write(OUT, "company", company())
    K.write(OUT, "title", title())
    K.write(OUT, "sound_on", sound_on())
    K.write(OUT, "app_icon", app_icon())
    K.write(OUT, "wipe_paw", wipe_paw())
    K.report(OUT, start)


if __name__ == "__main__":
    main()
