"""Shared pieces for the art generators: the palette and shape helpers of the
board art, the kitten in its poses and fur colours, rounded letters drawn as
strokes, plates, ribbons and backgrounds, and a writer that checks every file
against what the game's rasteriser draws.

Imported by the generators beside it; it writes nothing by itself.
"""

import math
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import board_art as B  # noqa: E402  (the board's palette, emblems and helpers)

ART = os.path.normpath(os.path.join(HERE, "..", "..", "assets", "art"))

f = B.f
INK, INK_SOFT, CREAM, WHITE, GOLD, GOLD_DEEP = B.INK, B.INK_SOFT, B.CREAM, B.WHITE, B.GOLD, B.GOLD_DEEP
LEVELS = B.LEVELS
EMBLEMS = B.EMBLEMS
rounded_poly, rounded_rect, diamond, star_points = B.rounded_poly, B.rounded_rect, B.diamond, B.star_points
sparkle, lin, rad, number, number_width = B.sparkle, B.lin, B.rad, B.number, B.number_width


# ---- files ----------------------------------------------------------------------

FORBIDDEN = ("<text", "<filter", "<clipPath", "<mask", "<use", "<image", "href=", "<pattern", "<style", "<symbol",
             "<tspan", "<foreignObject")
_GRAD_ATTR = re.compile(r'<(?:linear|radial)Gradient[^>]*>')
_STOP = re.compile(r'<stop [^>]*offset="([^"]*)"')
_IDS = re.compile(r'id="([^"]+)"')

WRITTEN = []  # (folder/name, width, height, bytes)


def check(name, text):
    """Refuses what the rasteriser would draw wrongly or not at all."""
    for bad in FORBIDDEN:
        if bad in text:
            raise ValueError("%s: uses %s" % (name, bad))
    for tag in _GRAD_ATTR.findall(text):
        for key in ("x1", "y1", "x2", "y2", "cx", "cy", "r", "fx", "fy"):
            m = re.search(r'\b%s="([^"]*)"' % key, tag)
            if m and not m.group(1).endswith("%"):
                raise ValueError("%s: gradient %s=%s is not a percentage" % (name, key, m.group(1)))
    for off in _STOP.findall(text):
        if not off.endswith("%"):
            raise ValueError("%s: stop offset %s is not a percentage" % (name, off))
    ids = _IDS.findall(text)
    if len(ids) != len(set(ids)):
        raise ValueError("%s: repeated ids" % name)
    for ref in re.findall(r'url\(#([^)]+)\)', text):
        at = text.find('id="%s"' % ref)
        if at < 0 or at > text.find("url(#%s)" % ref):
            raise ValueError("%s: gradient %s is used before it is defined" % (name, ref))


def write(folder, name, text):
    check(folder + "/" + name, text)
    out = os.path.join(ART, folder)
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, name + ".svg"), "w") as fh:
        fh.write(text)
    m = re.search(r'width="(\d+)" height="(\d+)"', text)
    WRITTEN.append((folder + "/" + name, int(m.group(1)), int(m.group(2)), len(text)))


def report(folder, start):
    """Prints how many files a generator wrote since `start` (a length of WRITTEN)."""
    print("wrote %d files to assets/art/%s" % (len(WRITTEN) - start, folder))


def svg(w, h, body, defs="", view=None):
    """An SVG document; `view` (x, y, w, h) shows only that part of the drawing."""
    if isinstance(body, (list, tuple)):
        body = "\n".join(body)
    vb = view or (0, 0, w, h)
    d = "<defs>%s</defs>\n" % defs if defs else ""
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="%s %s %s %s">\n%s%s\n</svg>\n'
            % (w, h, f(vb[0]), f(vb[1]), f(vb[2]), f(vb[3]), d, body))


def embed(path, x, y, scale, prefix):
    """The drawing of an existing art file, placed at (x, y) and scaled; its ids get
    a prefix so that several embedded files do not clash."""
    with open(os.path.join(ART, path + ".svg")) as fh:
        text = fh.read()
    inner = text.split(">", 1)[1].rsplit("</svg>", 1)[0]
    inner = inner.replace('id="', 'id="%s_' % prefix).replace("url(#", "url(#%s_" % prefix)
    return '<g transform="translate(%s %s) scale(%s)">%s</g>' % (f(x), f(y), f(scale), inner)


def g(body, tx=0, ty=0, s=1, rot=0, rc=(0, 0), opacity=None, extra=""):
    parts = []
    if tx or ty:
        parts.append("translate(%s %s)" % (f(tx), f(ty)))
    if rot:
        parts.append("rotate(%s %s %s)" % (f(rot), f(rc[0]), f(rc[1])))
    if s != 1:
        parts.append("scale(%s)" % f(s))
    t = ' transform="%s"' % " ".join(parts) if parts else ""
    o = ' opacity="%s"' % f(opacity) if opacity is not None else ""
    if isinstance(body, (list, tuple)):
        body = "".join(body)
    return "<g%s%s%s>%s</g>" % (t, o, extra, body)


def mirror(body, w):
    if isinstance(body, (list, tuple)):
        body = "".join(body)
    return '<g transform="translate(%s 0) scale(-1 1)">%s</g>' % (f(w), body)


def P(d, fill="none", stroke=INK, sw=6, extra=""):
    st = ' stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"' % (stroke, f(sw)) \
        if stroke and sw else ""
    return '<path d="%s" fill="%s"%s%s/>' % (d, fill, st, extra)


def circle(cx, cy, r, fill, stroke=INK, sw=6, extra=""):
    st = ' stroke="%s" stroke-width="%s"' % (stroke, f(sw)) if stroke and sw else ""
    return '<circle cx="%s" cy="%s" r="%s" fill="%s"%s%s/>' % (f(cx), f(cy), f(r), fill, st, extra)


def ellipse(cx, cy, rx, ry, fill, stroke=INK, sw=6, extra=""):
    st = ' stroke="%s" stroke-width="%s"' % (stroke, f(sw)) if stroke and sw else ""
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"%s%s/>' % (f(cx), f(cy), f(rx), f(ry), fill, st, extra)


def shadow(cx, cy, rx, ry, a=0.18):
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s" opacity="%s"/>' % (f(cx), f(cy), f(rx), f(ry), INK,
                                                                                 f(a))


def tube(d, w, fill, outline=6):
    """A thick rounded stroke with an outline: tails, arms, ribbons of light."""
    return (P(d, "none", INK, w + outline * 2) + P(d, "none", fill, w))


def star(cx, cy, r, fill=GOLD, sw=5, inner=0.48, rot=-90, rr=None):
    return P(rounded_poly(star_points(cx, cy, r, r * inner, 5, rot), rr if rr is not None else r * 0.14), fill, INK,
             sw)


def heart_path(cx, cy, s):
    """A heart about 2s wide, centred near (cx, cy)."""
    k = s / 18.0
    pts = [(0, 16), (-10, 8), (-18, 2), (-18, -6), (-18, -13), (-12, -17), (-7, -17), (-3, -17), (-1, -14), (0, -12),
           (1, -14), (3, -17), (7, -17), (12, -17), (18, -13), (18, -6), (18, 2), (10, 8), (0, 16)]
    q = ["%s %s" % (f(cx + x * k), f(cy + y * k)) for x, y in pts]
    return "M%s C%s Z" % (q[0], " C".join(" ".join(q[i:i + 3]) for i in range(1, len(q), 3)))


def paw_print(cx, cy, s, fill, stroke=None, sw=0, opacity=None):
    body = B.emblem_paw(fill) if stroke else B.emblem_paw(fill).replace('stroke="%s"' % INK, 'stroke="none"')
    return g(body, cx, cy, s / 20.0, opacity=opacity)


def bezier(p0, p1, p2, p3, u):
    """A point of a cubic curve, for hanging things along a drawn garland."""
    v = 1 - u
    return tuple(v ** 3 * a + 3 * v * v * u * b + 3 * v * u * u * c + u ** 3 * d for a, b, c, d in zip(p0, p1, p2, p3))


def _garland_controls(a, b, sag):
    return (a[0] + (b[0] - a[0]) / 3, sag), (a[0] + (b[0] - a[0]) * 2 / 3, sag)


def garland_path(left, mid, right, sag):
    """Two curves hung from `left` to `mid` and on to `right`, both sagging to `sag`."""
    c1, c2 = _garland_controls(left, mid, sag)
    c3, c4 = _garland_controls(mid, right, sag)
    return "M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s" % tuple(
        f(v) for v in (left + c1 + c2 + mid + c3 + c4 + right))


def garland_point(left, mid, right, sag, t):
    """Along two curves hung from `left` to `mid` and on to `right`, both sagging to
    `sag`: the point at t in 0..1."""
    if t <= 0.5:
        return bezier(left, *_garland_controls(left, mid, sag), mid, t * 2)
    return bezier(mid, *_garland_controls(mid, right, sag), right, (t - 0.5) * 2)


def gloss_line(x1, y, x2, w=8, a=0.8):
    return '<path d="M%s %s L%s %s" stroke="%s" stroke-width="%s" stroke-linecap="round" opacity="%s"/>' % (
        f(x1), f(y), f(x2), f(y), WHITE, f(w), f(a))


# ---- plates, badges, ribbons ------------------------------------------------------------


def plate(id_, x, y, w, h, r, top, deep, sw=7, plinth=10, plinth_col="#c9bdb3", rim=None):
    """A raised rounded plate: a darker plinth below, a gradient face, a gloss line."""
    defs = lin(id_, [(0, top, 1), (1, deep, 1)])
    b = ['<path d="%s" fill="%s" stroke="%s" stroke-width="%s"/>' % (rounded_rect(x, y + plinth, w, h, r), plinth_col,
                                                                       INK, f(sw)),
         '<path d="%s" fill="url(#%s)" stroke="%s" stroke-width="%s"/>' % (rounded_rect(x, y, w, h, r), id_, INK,
                                                                          f(sw))]
    if rim:
        b.append('<path d="%s" fill="none" stroke="%s" stroke-width="4" opacity="0.8"/>' % (
            rounded_rect(x + 9, y + 9, w - 18, h - 18, max(2, r - 8)), rim))
    b.append(gloss_line(x + r * 0.8, y + max(10, h * 0.16), x + w - r * 0.8, max(5, min(10, h * 0.09)), 0.7))
    return defs, b


def disc_button(id_, cx, cy, r, top, deep, sw=7):
    defs = lin(id_, [(0, top, 1), (1, deep, 1)])
    b = [circle(cx, cy + r * 0.09, r, INK_SOFT, INK, sw),
         circle(cx, cy, r, "url(#%s)" % id_, INK, sw),
         '<path d="M%s %s A%s %s 0 0 1 %s %s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round" '
         'opacity="0.65"/>' % (f(cx - r * 0.62), f(cy - r * 0.42), f(r * 0.72), f(r * 0.72), f(cx + r * 0.1),
                               f(cy - r * 0.74), WHITE, f(r * 0.1))]
    return defs, b


def ribbon(id_, cx, cy, w, h, top, deep, tails=True):
    """A banner ribbon with folded tails, centred on (cx, cy)."""
    defs = lin(id_, [(0, top, 1), (1, deep, 1)])
    x0, x1, y0, y1 = cx - w / 2, cx + w / 2, cy - h / 2, cy + h / 2
    b = []
    if tails:
        t = h * 0.75
        for s in (-1, 1):
            ex = x0 if s < 0 else x1
            tail = [(ex + s * h * 0.05, y0 + h * 0.35), (ex + s * t, y0 + h * 0.35), (ex + s * t * 0.72, y1 + h * 0.12 - h * 0.3),
                    (ex + s * t, y1 + h * 0.3), (ex + s * h * 0.05, y1 + h * 0.3)]
            b.append(P(rounded_poly(tail, 4), deep, INK, 6))
            b.append(P("M%s %s L%s %s L%s %s Z" % (f(ex + s * h * 0.05), f(y1 + h * 0.3), f(ex - s * h * 0.3), f(y1),
                                                   f(ex + s * h * 0.05), f(y1 - h * 0.1)), INK_SOFT, INK, 5))
    arc = h * 0.22
    d = "M%s %s Q%s %s %s %s L%s %s Q%s %s %s %s Z" % (
        f(x0), f(y0), f(cx), f(y0 - arc), f(x1), f(y0), f(x1), f(y1), f(cx), f(y1 - arc), f(x0), f(y1))
    b.append(P(d, "url(#%s)" % id_, INK, 7))
    b.append('<path d="M%s %s Q%s %s %s %s" fill="none" stroke="%s" stroke-width="5" stroke-linecap="round" '
             'opacity="0.6"/>' % (f(x0 + w * 0.08), f(y0 + h * 0.2), f(cx), f(y0 - arc + h * 0.2), f(x1 - w * 0.08),
                                  f(y0 + h * 0.2), WHITE))
    return defs, b


def rosette(id_, cx, cy, r, top, deep, tails=True):
    """A prize rosette: a scalloped disc with two hanging tails."""
    defs = lin(id_, [(0, top, 1), (1, deep, 1)])
    b = []
    if tails:
        for s in (-1, 1):
            pts = [(cx + s * r * 0.15, cy + r * 0.3), (cx + s * r * 0.75, cy + r * 1.65), (cx + s * r * 0.45, cy + r * 1.45),
                   (cx + s * r * 0.3, cy + r * 1.8), (cx - s * r * 0.2, cy + r * 0.5)]
            b.append(P(rounded_poly(pts, 4), deep, INK, 6))
    n = 14
    pts = []
    for i in range(n * 2):
        a = math.radians(i * 180.0 / n - 90)
        rr = r if i % 2 == 0 else r * 0.86
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    b.append(P(rounded_poly(pts, r * 0.08), "url(#%s)" % id_, INK, 6))
    b.append(circle(cx, cy, r * 0.66, CREAM, INK, 5))
    return defs, b


def lock(cx, cy, s, open_=False, body="#ffd45c", deep="#f0a830"):
    """A padlock, about 2s wide; open lifts and turns the shackle."""
    k = s / 40.0
    sh = "M%s %s L%s %s A%s %s 0 0 1 %s %s L%s %s" % (
        f(-18 * k), f(-2 * k), f(-18 * k), f(-22 * k), f(18 * k), f(18 * k), f(18 * k), f(-22 * k), f(18 * k),
        f(-2 * k))
    shackle = tube(sh, 9 * k, "#d9cfc8", 4 * k * 1.4)
    if open_:
        shackle = g(shackle, 0, -12 * k, rot=-28, rc=(18 * k, -2 * k))
    b = [shackle,
         P(rounded_rect(-28 * k, -6 * k, 56 * k, 46 * k, 10 * k), body, INK, 6 * k),
         P(rounded_rect(-28 * k, 22 * k, 56 * k, 18 * k, 8 * k), deep, "none", 0),
         P(rounded_rect(-28 * k, -6 * k, 56 * k, 46 * k, 10 * k), "none", INK, 6 * k),
         circle(0, 10 * k, 6 * k, INK, None, 0),
         P("M0 %s L0 %s" % (f(12 * k), f(24 * k)), "none", INK, 6 * k),
         gloss_line(-18 * k, 2 * k, 6 * k, 4 * k, 0.8)]
    return g(b, cx, cy)


def key(cx, cy, s, rot=0):
    """A golden key, about 2s long, lying horizontally (bow on the left)."""
    k = s / 50.0
    b = [P("M%s 0 L%s 0 M%s 0 L%s %s M%s 0 L%s %s" % (f(-20 * k), f(46 * k), f(30 * k), f(30 * k), f(14 * k),
                                                     f(42 * k), f(42 * k), f(12 * k)), "none", INK, 16 * k),
         P("M%s 0 L%s 0 M%s 0 L%s %s M%s 0 L%s %s" % (f(-20 * k), f(46 * k), f(30 * k), f(30 * k), f(14 * k),
                                                     f(42 * k), f(42 * k), f(12 * k)), "none", GOLD, 7 * k),
         circle(-30 * k, 0, 18 * k, GOLD, INK, 5 * k),
         circle(-30 * k, 0, 7 * k, "#fff6d0", INK, 4 * k),
         P("M%s %s A%s %s 0 0 1 %s %s" % (f(-42 * k), f(-4 * k), f(13 * k), f(13 * k), f(-32 * k), f(-14 * k)),
           "none", WHITE, 4 * k, ' opacity="0.8"')]
    return g(b, cx, cy, rot=rot)


def coin(cx, cy, r):
    """The coin of ui/coin.svg, drawn anew at any size."""
    k = r / 50.0
    return g([circle(0, 5 * k, 50 * k, "#e0a43a", INK, 7 * k), circle(0, 0, 46 * k, "#ffd56b", None, 0),
              circle(0, 0, 34 * k, "none", "#e8ad3e", 6 * k),
              g(B.emblem_paw("#e8ad3e").replace('stroke="%s"' % INK, 'stroke="none"'), 0, 0, 1.25 * k),
              '<path d="M%s %s Q%s %s %s %s" fill="none" stroke="#fff3c4" stroke-width="%s" stroke-linecap="round"/>'
              % (f(-30 * k), f(-18 * k), f(-20 * k), f(-36 * k), f(0), f(-38 * k), f(7 * k))], cx, cy)


def snowflake(cx, cy, r, col=WHITE, w=None, opacity=None):
    w = w or max(2.0, r * 0.16)
    d = []
    for i in range(6):
        a = math.radians(i * 60)
        ca, sa = math.cos(a), math.sin(a)
        d.append("M%s %s L%s %s" % (f(cx), f(cy), f(cx + r * ca), f(cy + r * sa)))
        bx, by = cx + r * 0.6 * ca, cy + r * 0.6 * sa
        for t in (-1, 1):
            b2 = a + t * math.radians(45)
            d.append("M%s %s L%s %s" % (f(bx), f(by), f(bx + r * 0.3 * math.cos(b2)), f(by + r * 0.3 * math.sin(b2))))
    o = ' opacity="%s"' % f(opacity) if opacity is not None else ""
    return '<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round"%s/>' % (" ".join(d), col,
                                                                                                f(w), o)


def cloud_path(cx, cy, s):
    return ('M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z' % tuple(
        f(v) for v in (cx - 90 * s, cy + 30 * s, cx - 130 * s, cy + 30 * s, cx - 130 * s, cy - 20 * s, cx - 86 * s,
                       cy - 22 * s, cx - 84 * s, cy - 62 * s, cx - 20 * s, cy - 72 * s, cx, cy - 34 * s, cx + 20 * s,
                       cy - 70 * s, cx + 90 * s, cy - 60 * s, cx + 86 * s, cy - 18 * s, cx + 130 * s, cy - 20 * s,
                       cx + 130 * s, cy + 30 * s, cx + 90 * s, cy + 30 * s)))


# ---- backgrounds ---------------------------------------------------------------------------

BW, BH = 828, 1792


def bg_base(top, mid, low, glow_at=(414, 860), glow=0.55):
    """The quiet start of every backdrop: a vertical gradient and a soft glow where
    the board sits."""
    defs = lin("sky", [(0, top, 1), (0.6, mid, 1), (1, low, 1)])
    defs += rad("glow", [(0, WHITE, glow), (1, WHITE, 0)])
    b = ['<rect x="0" y="0" width="%d" height="%d" fill="url(#sky)"/>' % (BW, BH),
         '<ellipse cx="%d" cy="%d" rx="520" ry="520" fill="url(#glow)"/>' % glow_at]
    return defs, b


def hills(y, col, a, amp=60, seed=0):
    c = [(0, y), (180, y - amp), (330, y - amp * 0.6), (440, y - amp * 0.1), (560, y + amp * 0.2),
         (700, y - amp * 0.9), (828, y - amp * 0.6)]
    if seed:
        c = [(x, yy + (amp * 0.4 if i % 2 == seed % 2 else -amp * 0.2)) for i, (x, yy) in enumerate(c)]
    d = "M0 %s C%s %s %s %s %s %s C%s %s %s %s %s %s L828 1792 L0 1792 Z" % (
        f(c[0][1]), f(c[1][0]), f(c[1][1]), f(c[2][0]), f(c[2][1]), f(c[3][0]), f(c[3][1]), f(c[4][0]), f(c[4][1]),
        f(c[5][0]), f(c[5][1]), f(c[6][0]), f(c[6][1]))
    return '<path d="%s" fill="%s" opacity="%s"/>' % (d, col, f(a))


# ---- the kitten --------------------------------------------------------------------------------
# The board's kitten (facing left on a 256 px canvas) with more poses. Fur colours
# are swapped in at the end, so every cat shares the same drawing.

BOARD_FUR = ("#ffd7a6", "#ffc98a", "#f4a35e", "#fff3e4", "#ffd3a0")  # gradient top, fur, stripes, muzzle, eyelid

FURS = {
    "orange": BOARD_FUR,
    "purple": ("#efe4ff", "#d9c5f7", "#a98ae0", "#fcf8ff", "#dccaf8"),
    "red": ("#ffd0c4", "#ffae9c", "#ea6f62", "#fff2ee", "#ffb3a2"),
    "yellow": ("#fff3b8", "#ffe27e", "#f0b43c", "#fffbe8", "#ffe486"),
    "whiteblue": ("#ffffff", "#f3f6fa", "#9cc2e8", "#ffffff", "#eef2f8"),
    "blue": ("#dcedff", "#b8d6f4", "#7ba6da", "#f4f9ff", "#bcd8f4"),
    "green": ("#d8f3cc", "#b8e6a8", "#7cc46a", "#f4fff0", "#bce8ac"),
    "white": ("#ffffff", "#fbf7f3", "#eadbd2", "#ffffff", "#f6efe9"),
}

HOME_CATS = ("purple", "red", "yellow", "whiteblue", "blue", "green")


def recolour(text, fur):
    if fur == "orange":
        return text
    src, dst = BOARD_FUR, FURS[fur]
    marks = ["@@%d@@" % i for i in range(len(src))]
    for s, m in zip(src, marks):
        text = text.replace(s, m)
    for m, d in zip(marks, dst):
        text = text.replace(m, d)
    return text


def fur_defs(id_="fur"):
    return lin(id_, [(0, BOARD_FUR[0], 1), (1, BOARD_FUR[1], 1)])


FUR, FUR_DEEP, FUR_LIGHT, PINK = B.FUR, B.FUR_DEEP, B.FUR_LIGHT, B.PINK
EYES = B.EYES


def winter_hat():
    """A knitted hat in head coordinates, over the brow, the ear tips left free."""
    return (P("M52 76 C48 28 110 14 128 14 C150 14 196 30 196 74 Z", "#e86a6a", INK, 7) +
            P("M70 40 C76 56 78 64 80 72 M104 26 C106 44 108 60 108 68 M142 26 C142 44 142 58 140 68 "
              "M174 40 C170 54 168 62 166 70", "none", "#c84a5a", 4) +
            P("M46 78 C90 58 160 56 202 74", "none", INK, 24) + P("M46 78 C90 58 160 56 202 74", "none", WHITE, 14) +
            circle(126, 14, 17, WHITE, INK, 6))


def face(eyes="open", mouth="smile", hat=None):
    """The kitten's head on its 256 canvas. eyes: open, happy (arches), shut
    (relaxed lines), sad (small with a tear), dizzy (spirals), wide (big glints).
    mouth: smile, open, o, wobble."""
    b = B.cat_face(eyes in ("open", "wide"))
    if mouth != "smile":
        # drop the small smile of the base face
        b = [p for p in b if "M91 124 C90 132" not in p]
    for x, rx in EYES:
        if eyes == "happy":
            b.append(P("M%s 106 C%s 90 %s 90 %s 106" % (f(x - rx), f(x - rx / 2), f(x + rx / 2), f(x + rx)), "none",
                       INK, 6))
        elif eyes == "shut":
            b.append(P("M%s 100 C%s 108 %s 108 %s 100" % (f(x - rx), f(x - rx / 2), f(x + rx / 2), f(x + rx)),
                       "none", INK, 5))
        elif eyes == "sad":
            b.append(ellipse(x, 102, rx * 0.72, 12, INK, None, 0))
            b.append(circle(x - 3, 97, 3.6, WHITE, None, 0))
            b.append(P("M%s 84 L%s 80" % (f(x - rx), f(x + rx)) if x < 100 else "M%s 80 L%s 84" % (f(x - rx),
                                                                                                   f(x + rx)),
                       "none", INK, 4))
        elif eyes == "dizzy":
            b.append(P("M%s 100 C%s 92 %s 92 %s 100 C%s 108 %s 108 %s 101 C%s 96 %s 96 %s 100" % (
                f(x), f(x + rx), f(x + rx), f(x), f(x - rx), f(x - rx), f(x - 2), f(x - 5), f(x + 6), f(x + 4)),
                "none", INK, 4))
        elif eyes == "wide":
            b.append(circle(x + 4, 100, 3, WHITE, None, 0))
    if eyes == "sad":
        b.append(P("M66 112 C60 122 58 130 64 134 C70 136 74 128 66 112 Z", "#9fdcff", INK, 3))
    if mouth == "open":
        b.append(P("M78 128 C82 144 100 144 104 128 Z", "#ff7f95", INK, 4))
    elif mouth == "o":
        b.append(ellipse(91, 134, 6, 7, "#ff7f95", INK, 3.5))
    elif mouth == "wobble":
        b.append(P("M76 136 C80 130 84 130 88 135 C92 140 96 140 104 133", "none", INK, 4))
    if hat == "winter":
        b.append(winter_hat())
    return b


HAT = [None]  # the hat every head drawn now wears (set by kitten())


def head(tx=0, ty=0, s=1.0, rot=0, eyes="open", mouth="smile"):
    return g(face(eyes, mouth, HAT[0]), tx, ty, s, rot, (120, 100))


def k_tail(d, w=17):
    return P(d, "none", INK, w + 9) + P(d, "none", FUR_DEEP, w)


def k_paw(cx, cy, rx=17, ry=11, rot=0):
    t = ' transform="rotate(%s %s %s)"' % (f(rot), f(cx), f(cy)) if rot else ""
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s" stroke="%s" stroke-width="6"%s/>' % (
        f(cx), f(cy), f(rx), f(ry), FUR_LIGHT, INK, t)


def k_arm(x0, y0, x1, y1, w=22):
    """A front leg from the shoulder to a paw at (x1, y1)."""
    d = "M%s %s L%s %s" % (f(x0), f(y0), f(x1), f(y1))
    return P(d, "none", INK, w + 12) + P(d, "none", FUR, w) + circle(x1, y1, w * 0.62, FUR_LIGHT, INK, 5)


def sitting_body(paws=True):
    """Tail, body and haunch of the board's sitting kitten."""
    tail = "M176 224 C222 224 236 186 218 156 C210 142 214 128 228 124"
    b = [k_tail(tail),
         P("M80 236 C60 236 58 204 66 178 C74 150 96 136 130 136 C166 136 188 160 194 192 C198 222 184 236 164 236 Z",
           "url(#fur)", INK, 7),
         P("M84 232 C76 204 86 170 104 160 C120 168 124 200 120 232 Z", FUR_LIGHT, None, 0),
         P("M166 150 C174 158 178 166 180 176 M176 196 C184 198 190 204 192 212", "none", FUR_DEEP, 6),
         P("M150 236 C136 228 138 196 160 190 C178 188 188 210 184 236 Z", FUR, INK, 6)]
    if paws:
        b += [k_paw(80, 232), k_paw(112, 232)]
    return b


def kitten(pose, fur="orange", extra_defs="", hat=None):
    HAT[0] = hat
    try:
        return _kitten(pose, fur, extra_defs)
    finally:
        HAT[0] = None


def _kitten(pose, fur, extra_defs):
    """The kitten's drawing (body list, defs) in a pose, on the 256 canvas, facing left.

    Poses: sit, sit_happy, sleep, play, walk_a, walk_b, cheer_a, cheer_b, jump_a, jump_b,
    sad, dizzy, eat, wave, hold (paws round something held in front, drawn by the caller)."""
    b = []
    if pose in ("sit", "sit_happy", "sad", "dizzy", "wave"):
        b += sitting_body()
        if pose == "wave":
            b.append(k_arm(88, 178, 22, 104, 24))
        eyes = {"sit": "open", "sit_happy": "happy", "sad": "sad", "dizzy": "dizzy", "wave": "happy"}[pose]
        mouth = {"sad": "wobble", "dizzy": "o", "sit_happy": "open", "wave": "open"}.get(pose, "smile")
        b.append(head(0, 6 if pose == "sad" else 0, 1, 6 if pose == "sad" else 0, eyes, mouth))
    elif pose == "hold":
        b += sitting_body(paws=True)
        b.append(head(0, -6, 1, 0, "happy", "open"))
    elif pose in ("cheer_a", "cheer_b"):
        lean = -4 if pose == "cheer_a" else 4
        inner = sitting_body()
        inner.append(k_arm(96, 170, 30, 118 if pose == "cheer_a" else 102, 25))
        inner.append(k_arm(160, 170, 226, 102 if pose == "cheer_a" else 118, 25))
        inner.append(head(0, 0, 1, 0, "happy", "open"))
        b.append(g(inner, rot=lean, rc=(128, 236)))
    elif pose in ("jump_a", "jump_b"):
        up = 0 if pose == "jump_a" else -14
        inner = [k_tail("M186 176 C226 166 238 128 224 96"),
                 '<ellipse cx="150" cy="222" rx="13" ry="20" transform="rotate(-20 150 222)" fill="%s" stroke="%s" '
                 'stroke-width="6"/>' % (FUR_LIGHT, INK),
                 '<ellipse cx="104" cy="224" rx="13" ry="20" transform="rotate(18 104 224)" fill="%s" stroke="%s" '
                 'stroke-width="6"/>' % (FUR_LIGHT, INK),
                 P("M76 200 C66 166 90 138 128 138 C168 138 192 166 182 200 C176 222 150 226 128 226 "
                   "C104 226 82 222 76 200 Z", "url(#fur)", INK, 7),
                 P("M100 218 C92 196 100 168 116 160 C132 166 136 196 132 220 Z", FUR_LIGHT, None, 0),
                 k_arm(92, 166, 30, 90 + (0 if pose == "jump_a" else 10)),
                 k_arm(166, 166, 226, 90 + (10 if pose == "jump_a" else 0)),
                 head(0, -4, 1, 0, "happy", "open")]
        b.append(g(inner, 0, up))
    elif pose == "sleep":
        b += [k_tail("M206 232 C170 248 100 248 62 238", 16),
              P("M44 238 C18 236 18 196 46 178 C72 160 122 152 172 156 C216 160 242 188 236 216 "
                "C232 238 210 240 190 240 Z", "url(#fur)", INK, 7),
              P("M178 168 C186 176 190 186 190 196 M204 176 C212 184 216 194 216 204", "none", FUR_DEEP, 6),
              P("M168 240 C150 232 150 200 176 194 C200 192 214 214 208 240 Z", FUR, INK, 6),
              k_paw(64, 232, 19, 11), k_paw(104, 236, 19, 11),
              head(-10, 70, 0.8, -8, "shut", "smile")]
    elif pose == "play":
        b += [k_tail("M210 176 C240 156 232 116 248 100"),
              P("M94 238 C72 236 70 206 86 186 C104 164 140 152 176 158 C212 164 234 192 228 218 "
                "C224 238 204 240 186 240 Z", "url(#fur)", INK, 7),
              P("M176 170 C184 178 188 188 188 198", "none", FUR_DEEP, 6),
              P("M168 240 C150 232 152 200 178 194 C202 192 214 216 208 240 Z", FUR, INK, 6),
              k_paw(112, 234, 17, 10),
              head(30, 44, 0.78, -6, "wide", "o"),
              k_arm(104, 204, 56, 168, 20)]
    elif pose in ("walk_a", "walk_b"):
        a = pose == "walk_a"
        # (hip x, foot x) of the far front, far back, near front and near back legs
        legs = [(104, 90 if a else 116), (188, 200 if a else 176), (124, 138 if a else 108), (168, 154 if a else 186)]

        def leg(x0, x1, col):
            d = "M%s 184 L%s 224" % (f(x0), f(x1))
            return P(d, "none", INK, 34) + P(d, "none", col, 22)
        for x0, x1 in legs[:2]:
            b.append(leg(x0, x1, FUR_DEEP) + k_paw(x1 - 2, 228, 14, 8))
        b.append(k_tail("M206 160 C236 144 240 110 226 86" if a else "M206 160 C240 152 248 118 240 92"))
        b.append(P("M84 180 C80 150 110 134 150 134 C196 134 222 154 218 182 C214 206 188 210 150 210 "
                   "C112 210 88 206 84 180 Z", "url(#fur)", INK, 7))
        b.append(P("M160 140 C166 150 168 158 168 166 M186 144 C192 152 194 160 194 168", "none", FUR_DEEP, 6))
        for x0, x1 in legs[2:]:
            b.append(leg(x0, x1, FUR))
            b.append(k_paw(x1 - 2, 228, 15, 9))
        b.append(head(-6, (22 if a else 26), 0.8, -4, "open", "smile"))
    elif pose == "eat":
        b += sitting_body(paws=False)
        b.append(head(-6, 30, 0.92, -14, "happy", "open"))
    else:
        raise ValueError(pose)
    defs = fur_defs() + extra_defs
    return b, defs


def kitten_svg(pose, fur="orange", w=256, h=256, flip=False, extras_before=(), extras_after=(), hat=None):
    body, defs = kitten(pose, fur, hat=hat)
    inner = list(extras_before) + body
    if flip:
        inner = [mirror(inner, 256)]
    inner += list(extras_after)
    if (w, h) != (256, 256):
        inner = [g(inner, (w - 256) / 2, h - 256)]
    return recolour(svg(w, h, inner, defs), fur)


# ---- letters ------------------------------------------------------------------------------------
# Centre lines of rounded letters on a grid where the x-height runs from y 4 to
# the baseline at y 10, capitals and ascenders from y 0, descenders to y 13.

GLYPHS = {
    "Q": (8.8, "M4.2 0.2 C9.8 0.2 9.8 9.8 4.2 9.8 C-1.4 9.8 -1.4 0.2 4.2 0.2 Z M5.6 7.2 L8.6 10.6"),
    "u": (5.4, "M0.4 4.2 L0.4 7.4 C0.4 10.6 4.8 10.6 4.9 7.4 M4.9 4.2 L4.9 10"),
    "i": (1.6, "M0.8 4.6 L0.8 10 M0.8 1.5 L0.8 1.6"),
    "l": (2.4, "M0.8 0.2 L0.8 8.2 C0.8 9.6 1.4 10 2.3 10"),
    "o": (5.8, "M2.9 4.1 C6.8 4.1 6.8 10 2.9 10 C-1 10 -1 4.1 2.9 4.1 Z"),
    "r": (4.2, "M0.6 4.2 L0.6 10 M0.6 6.8 C1.2 4.8 2.6 4 4.2 4.3"),
    "y": (5.6, "M0.3 4.2 L2.9 9.4 M5.3 4.2 L2.5 11.2 C1.9 12.7 1.1 13.1 0.1 12.9"),
    "m": (8.6, "M0.6 4.2 L0.6 10 M0.6 6.2 C0.9 3.4 4.3 3.4 4.3 6.2 L4.3 10 M4.3 6.2 C4.6 3.4 8 3.4 8 6.2 L8 10"),
    "n": (5.6, "M0.6 4.2 L0.6 10 M0.6 6.2 C1 3.4 5 3.4 5 6.4 L5 10"),
    "s": (4.8, "M4.3 5 C3.5 3.8 0.8 3.8 0.7 5.5 C0.6 7.1 4.4 6.7 4.5 8.4 C4.6 10.4 1.4 10.5 0.3 9.3"),
    "k": (5.0, "M0.6 0.2 L0.6 10 M4.4 4.4 L0.8 7.4 M2.2 6.3 L4.7 10"),
    "a": (5.6, "M5 4.4 L5 10 M5 7.1 C5 3 0.4 3.4 0.4 7.1 C0.4 10.8 5 10.8 5 7.1"),
    "e": (5.6, "M0.6 7 L5.1 7 C5.1 3.6 0.4 3.4 0.4 7.1 C0.4 10.4 3.6 10.7 5 9.2"),
}
LETTER_GAP = 1.5


def word_width(text):
    return sum(GLYPHS[c][0] for c in text if c != " ") + LETTER_GAP * (len(text) - 1) + 3.0 * text.count(" ")


def word(text, x, y, size, colours, outline=INK, stroke=2.1, halo=1.5, shine=True):
    """A word with its left edge at x and its baseline at y; `size` is the x-height
    grid step in px (one grid unit). colours: one fill colour or one per letter."""
    if isinstance(colours, str):
        colours = [colours] * len(text)
    items = []
    cx = 0.0
    for i, c in enumerate(text):
        if c == " ":
            cx += 3.0 + LETTER_GAP
            continue
        w, d = GLYPHS[c]
        items.append((cx, d, colours[i % len(colours)]))
        cx += w + LETTER_GAP
    head_ = '<g transform="translate(%s %s) scale(%s)" fill="none" stroke-linecap="round" stroke-linejoin="round">' % (
        f(x), f(y - 10 * size), f(size))
    under = "".join('<path transform="translate(%s 0)" d="%s" stroke="%s" stroke-width="%s"/>' % (
        f(px), d, outline, f(stroke + halo * 2)) for px, d, _ in items)
    over = "".join('<path transform="translate(%s 0)" d="%s" stroke="%s" stroke-width="%s"/>' % (
        f(px), d, col, f(stroke)) for px, d, col in items)
    gloss = ""
    if shine:
        gloss = "".join('<path transform="translate(%s -0.35)" d="%s" stroke="%s" stroke-width="%s" opacity="0.45"/>'
                        % (f(px - 0.2), d, WHITE, f(stroke * 0.3)) for px, d, _ in items)
    return head_ + under + over + gloss + "</g>"
