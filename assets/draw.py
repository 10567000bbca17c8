#!/usr/bin/env python3
"""Writes the app's SVG pictures into assets/svg/, mirroring resources/image/.

All pictures share one palette and a few shape helpers, so the style stays coherent: a deep
navy ground, slate list rows with white text, one blue accent, white sheets for the data screens.
Edit the palette or a drawing here, run this script, then assets/render.sh to make the PNGs.
A hand-edited SVG is kept as long as this script is not run again over it.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "svg")

# Palette.
NAVY_DEEP = "#0B1626"
NAVY = "#12233A"
NAVY_LIGHT = "#1A3152"
SLATE = "#1D2F48"
SLATE_LINE = "#2C4466"
ACCENT = "#2D7FF9"
ACCENT_DARK = "#1A5FCC"
ACCENT_LIGHT = "#6AA8FF"
CYAN = "#3CC8F0"
WHITE = "#FFFFFF"
PAPER = "#F3F6FA"
INK = "#1B2430"
RULE = "#D6DDE7"
GREEN = "#22A86B"
RED = "#D9434A"
FONT = "DejaVu Sans"


def svg(w, h, body, defs=""):
    d = f"<defs>{defs}</defs>" if defs else ""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">{d}{body}</svg>\n')


def vgrad(gid, top, bottom, top_opacity=1, bottom_opacity=1):
    return (f'<linearGradient id="{gid}" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="{top}" stop-opacity="{top_opacity}"/>'
            f'<stop offset="1" stop-color="{bottom}" stop-opacity="{bottom_opacity}"/>'
            f'</linearGradient>')


def label(x, y, text, size, color=WHITE, weight="bold", anchor="middle"):
    # y is the text's vertical centre; the baseline sits 0.36 em below it (DejaVu's x-height
    # and cap height centre there), set by hand because rsvg ignores dominant-baseline.
    return (f'<text x="{x}" y="{y + 0.36 * size:.1f}" font-family="{FONT}" font-size="{size}" '
            f'font-weight="{weight}" fill="{color}" text-anchor="{anchor}">{text}</text>')


PICTURES = {}


def picture(path):
    def register(fn):
        PICTURES[path] = fn
        return fn
    return register


# ---------------------------------------------------------------- backgrounds

@picture("common/bg.png")
def bg():
    defs = vgrad("g", NAVY, NAVY_DEEP) + (
        '<radialGradient id="glow" cx="0.5" cy="0.28" r="0.6">'
        f'<stop offset="0" stop-color="{ACCENT}" stop-opacity="0.22"/>'
        f'<stop offset="1" stop-color="{ACCENT}" stop-opacity="0"/></radialGradient>')
    return svg(480, 800, '<rect width="480" height="800" fill="url(#g)"/>'
               '<rect width="480" height="800" fill="url(#glow)"/>', defs)


@picture("common/bg2.png")
def bg2():
    # The slide menu's ground: a little lighter than the screen, a dark edge on the right.
    defs = vgrad("g", NAVY_LIGHT, NAVY) + (
        '<linearGradient id="edge" x1="0" y1="0" x2="1" y2="0">'
        '<stop offset="0" stop-color="#000" stop-opacity="0"/>'
        '<stop offset="1" stop-color="#000" stop-opacity="0.35"/></linearGradient>')
    return svg(360, 800, '<rect width="360" height="800" fill="url(#g)"/>'
               '<rect x="340" width="20" height="800" fill="url(#edge)"/>'
               f'<rect x="359" width="1" height="800" fill="{SLATE_LINE}"/>', defs)


@picture("common/whitebg.png")
def whitebg():
    return svg(480, 800, f'<rect width="480" height="800" fill="{PAPER}"/>')


# ---------------------------------------------------------------- title bar and headers

def bar(w, h):
    defs = vgrad("g", ACCENT, ACCENT_DARK)
    return svg(w, h, f'<rect width="{w}" height="{h}" fill="url(#g)"/>'
               f'<rect width="{w}" height="1" fill="{WHITE}" opacity="0.25"/>'
               f'<rect y="{h - 2}" width="{w}" height="2" fill="#0B3F8F"/>', defs)


@picture("common/title.png")
def title():
    return bar(480, 72)


@picture("common/u0.png")
def u0():
    # The slide menu's header: the title bar's colours, with the app's mark and name.
    defs = vgrad("g", ACCENT, ACCENT_DARK)
    body = (f'<rect width="360" height="72" fill="url(#g)"/>'
            f'<rect width="360" height="1" fill="{WHITE}" opacity="0.25"/>'
            f'<rect y="70" width="360" height="2" fill="#0B3F8F"/>'
            f'{lens_mark(38, 36, 20, WHITE, ACCENT_DARK)}'
            f'{label(70, 37, "Quellon", 26, anchor="start")}')
    return svg(360, 72, body, defs)


def section_header(w, h, top, bottom, line):
    defs = vgrad("g", top, bottom)
    return svg(w, h, f'<rect width="{w}" height="{h}" fill="url(#g)"/>'
               f'<rect y="{h - 1}" width="{w}" height="1" fill="{line}"/>', defs)


@picture("common/blue.png")
def blue():
    # Section header of the dark lists (40 high: 1.5 x the 26-point header text).
    return section_header(480, 40, "#1F4C8A", "#173B6C", "#0E2A52")


@picture("common/bluehead2.png")
def bluehead2():
    # Section header of the white result and history lists.
    return section_header(480, 40, "#3A8AF5", ACCENT_DARK, "#154C9E")


@picture("common/line.png")
def line():
    # Section header of the specification sheet lists.
    return section_header(480, 40, "#4E6688", "#3E5474", "#2F425D")


@picture("common/bluehead1.png")
def bluehead1():
    # Heading strip under the navigation bar on the white screens: an accent rule and its shadow.
    defs = vgrad("s", "#0B3F8F", "#0B3F8F", 0.35, 0)
    return svg(480, 16, f'<rect width="480" height="4" fill="{CYAN}"/>'
               '<rect y="4" width="480" height="12" fill="url(#s)"/>', defs)


@picture("common/shadow.png")
def shadow():
    defs = vgrad("s", "#000000", "#000000", 0.45, 0)
    return svg(480, 16, '<rect width="480" height="16" fill="url(#s)"/>', defs)


@picture("common/light.png")
def light():
    # Soft glow behind the two product pictures of the comparison.
    defs = ('<radialGradient id="l" cx="0.5" cy="0.5" r="0.5">'
            f'<stop offset="0" stop-color="{ACCENT_LIGHT}" stop-opacity="0.45"/>'
            f'<stop offset="0.6" stop-color="{ACCENT_LIGHT}" stop-opacity="0.15"/>'
            f'<stop offset="1" stop-color="{ACCENT_LIGHT}" stop-opacity="0"/></radialGradient>')
    return svg(480, 140, '<ellipse cx="120" cy="70" rx="120" ry="70" fill="url(#l)"/>'
               '<ellipse cx="360" cy="70" rx="120" ry="70" fill="url(#l)"/>', defs)


# ---------------------------------------------------------------- list rows

def dark_row(w, h, top, bottom, accent_bar=False):
    defs = vgrad("g", top, bottom)
    body = (f'<rect width="{w}" height="{h}" fill="url(#g)"/>'
            f'<rect width="{w}" height="1" fill="{WHITE}" opacity="0.06"/>'
            f'<rect y="{h - 1}" width="{w}" height="1" fill="{NAVY_DEEP}"/>')
    if accent_bar:
        body += f'<rect width="6" height="{h}" fill="{CYAN}"/>'
    return svg(w, h, body, defs)


@picture("common/black.png")
def black():
    return dark_row(480, 88, "#20344F", SLATE)


@picture("common/black_press.png")
def black_press():
    return dark_row(480, 88, ACCENT, ACCENT_DARK)


@picture("common/black_press2.png")
def black_press2():
    # A selected product row: blue tint with a bar on its left edge.
    return dark_row(480, 88, "#245293", "#1C427A", accent_bar=True)


@picture("common/u3.png")
def u3():
    return dark_row(360, 80, "#1E3658", "#19304E")


@picture("common/u3_press.png")
def u3_press():
    return dark_row(360, 80, ACCENT, ACCENT_DARK)


@picture("common/o1.png")
def o1():
    # White sheet row; stretched to the row's height, so it is plain.
    return svg(480, 68, f'<rect width="480" height="68" fill="{WHITE}"/>')


@picture("common/o2.png")
def o2():
    return svg(480, 2, f'<rect width="480" height="2" fill="{RULE}"/>')


@picture("common/o3.png")
def o3():
    return svg(480, 68, f'<rect width="480" height="68" fill="{WHITE}"/>')


# ---------------------------------------------------------------- marks, boxes, pop-ups

@picture("common/xo.png")
def xo():
    return svg(40, 40, f'<circle cx="20" cy="20" r="18" fill="{GREEN}"/>'
               f'<path d="M11 20.5 L17.5 27 L29.5 13.5" fill="none" stroke="{WHITE}" '
               'stroke-width="4" stroke-linecap="round" stroke-linejoin="round"/>')


@picture("common/x.png")
def x():
    return svg(40, 40, f'<circle cx="20" cy="20" r="18" fill="{RED}"/>'
               f'<path d="M13 13 L27 27 M27 13 L13 27" fill="none" stroke="{WHITE}" '
               'stroke-width="4" stroke-linecap="round"/>')


@picture("common/box1.png")
def box1():
    # The number box of a calculator row; the value is drawn over it in dark text.
    return svg(150, 52, f'<rect x="1" y="1" width="148" height="50" rx="10" fill="{WHITE}" '
               f'stroke="{ACCENT_LIGHT}" stroke-width="2"/>'
               f'<rect x="4" y="4" width="142" height="6" rx="3" fill="#000" opacity="0.05"/>')


@picture("common/quantity.png")
def quantity():
    # The number pop-up's card: title at the top, the text field in the middle, two buttons below.
    defs = vgrad("hd", ACCENT, ACCENT_DARK)
    body = (f'<rect x="2" y="4" width="396" height="294" rx="18" fill="#000" opacity="0.25"/>'
            f'<rect x="0" y="0" width="400" height="296" rx="18" fill="{WHITE}"/>'
            '<path d="M0 18 A18 18 0 0 1 18 0 H382 A18 18 0 0 1 400 18 V72 H0 Z" fill="url(#hd)"/>'
            f'<rect x="40" y="118" width="320" height="52" rx="10" fill="{PAPER}" '
            f'stroke="{RULE}" stroke-width="2"/>')
    return svg(400, 300, body, defs)


PICKER_W, PICKER_H = 400, 320  # five rows of 64


@picture("common/Picker.png")
def picker():
    # Frame over the wheel: fades at the top and bottom, the selection band in the middle.
    row = PICKER_H // 5
    band = row * 2
    defs = (vgrad("top", WHITE, WHITE, 0.95, 0) + vgrad("bot", WHITE, WHITE, 0, 0.95))
    body = (f'<rect y="0" width="{PICKER_W}" height="{band}" fill="url(#top)"/>'
            f'<rect y="{band + row}" width="{PICKER_W}" height="{band}" fill="url(#bot)"/>'
            f'<rect x="8" y="{band}" width="{PICKER_W - 16}" height="{row}" rx="10" '
            f'fill="{ACCENT}" fill-opacity="0.10" stroke="{ACCENT}" stroke-width="2"/>'
            f'<rect x="1.5" y="1.5" width="{PICKER_W - 3}" height="{PICKER_H - 3}" rx="16" '
            f'fill="none" stroke="{SLATE_LINE}" stroke-width="3"/>')
    return svg(PICKER_W, PICKER_H, body, defs)


@picture("common/Picker_Mask.png")
def picker_mask():
    # Clipping mask: white shows, black hides; a black border keeps the edge clean.
    return svg(PICKER_W, PICKER_H, f'<rect width="{PICKER_W}" height="{PICKER_H}" fill="#000"/>'
               f'<rect x="4" y="4" width="{PICKER_W - 8}" height="{PICKER_H - 8}" rx="14" '
               'fill="#FFF"/>')


def lens_mark(cx, cy, r, ring, core):
    # The app's mark: a camera lens seen from the front.
    return (f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{ring}"/>'
            f'<circle cx="{cx}" cy="{cy}" r="{r * 0.68:.1f}" fill="{core}"/>'
            f'<circle cx="{cx}" cy="{cy}" r="{r * 0.36:.1f}" fill="{NAVY_DEEP}"/>'
            f'<circle cx="{cx - r * 0.14:.1f}" cy="{cy - r * 0.14:.1f}" r="{r * 0.12:.1f}" '
            f'fill="{WHITE}" opacity="0.85"/>')


@picture("common/logo.png")
def logo():
    defs = ('<linearGradient id="ring" x1="0" y1="0" x2="1" y2="1">'
            f'<stop offset="0" stop-color="{ACCENT_LIGHT}"/>'
            f'<stop offset="1" stop-color="{ACCENT_DARK}"/></linearGradient>'
            '<radialGradient id="core" cx="0.4" cy="0.4" r="0.7">'
            f'<stop offset="0" stop-color="{CYAN}"/><stop offset="1" stop-color="#0C4C8C"/>'
            '</radialGradient>')
    body = (f'<circle cx="160" cy="92" r="86" fill="{ACCENT}" opacity="0.14"/>'
            f'<circle cx="160" cy="92" r="70" fill="url(#ring)"/>'
            f'<circle cx="160" cy="92" r="52" fill="{NAVY_DEEP}"/>'
            f'<circle cx="160" cy="92" r="44" fill="url(#core)"/>'
            f'<circle cx="160" cy="92" r="22" fill="{NAVY_DEEP}"/>'
            f'<circle cx="148" cy="80" r="7" fill="{WHITE}" opacity="0.85"/>'
            f'<circle cx="176" cy="106" r="3" fill="{WHITE}" opacity="0.5"/>'
            f'{label(160, 212, "QUELLON", 44)}'
            f'{label(160, 250, "PROJECT PLANNER", 16, ACCENT_LIGHT, "normal")}')
    return svg(320, 270, body, defs)


@picture("common/loadingBar.png")
def loading_bar():
    # A 340 x 802 sheet of 40 frames of 336 x 18; frame n at (2, 782 - 20 (n - 1)) shows n/40 done.
    defs = ('<linearGradient id="fill" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="{CYAN}"/><stop offset="1" stop-color="{ACCENT}"/>'
            '</linearGradient>')
    body = []
    for n in range(1, 41):
        y = 782 - 20 * (n - 1)
        done = 18 + (336 - 18) * n / 40
        body.append(f'<rect x="2.5" y="{y + 0.5}" width="335" height="17" rx="8.5" '
                    f'fill="{NAVY_DEEP}" stroke="{SLATE_LINE}" stroke-width="1"/>'
                    f'<rect x="4" y="{y + 2}" width="{done - 4:.2f}" height="14" rx="7" '
                    'fill="url(#fill)"/>'
                    f'<rect x="9" y="{y + 4}" width="{max(done - 14, 0):.2f}" height="3" '
                    f'rx="1.5" fill="{WHITE}" opacity="0.35"/>')
    return svg(340, 802, "".join(body), defs)


# ---------------------------------------------------------------- buttons

def press_plate(w, h, pressed):
    return (f'<rect x="2" y="2" width="{w - 4}" height="{h - 4}" rx="{(h - 4) / 2}" '
            f'fill="{WHITE}" opacity="0.22"/>' if pressed else "")


def icon_button(w, h, path, pressed, width=4):
    return svg(w, h, press_plate(w, h, pressed) +
               f'<path d="{path}" fill="none" stroke="{WHITE}" stroke-width="{width}" '
               'stroke-linecap="round" stroke-linejoin="round"/>')


def nav_pill(text, pressed):
    # Right-hand buttons of the navigation bar (112 x 44).
    w, h = 112, 44
    fill = WHITE if pressed else "none"
    color = ACCENT_DARK if pressed else WHITE
    return svg(w, h, f'<rect x="1.5" y="1.5" width="{w - 3}" height="{h - 3}" rx="{(h - 3) / 2}" '
               f'fill="{fill}" stroke="{WHITE}" stroke-width="2.5"/>'
               f'{label(w / 2, h / 2, text, 18, color)}')


for name, text in [("ok2", "OK"), ("compare", "Compare"), ("save", "Save"),
                   ("submit", "Submit"), ("clear", "Clear")]:
    for pressed in (False, True):
        path = f"button/{name}{'_press' if pressed else ''}.png"
        PICTURES[path] = (lambda t=text, p=pressed: nav_pill(t, p))

MENU_ICON = "M20 18 H44 M20 28 H44 M20 38 H44"
BACK_ICON = "M37 14 L23 28 L37 42"
HIDE_ICON = "M30 16 L18 28 L30 40 M42 16 L30 28 L42 40"
for name, (w, h, path) in {"up": (64, 56, MENU_ICON), "back": (64, 56, BACK_ICON),
                           "hide": (60, 56, HIDE_ICON)}.items():
    for pressed in (False, True):
        PICTURES[f"button/{name}{'_press' if pressed else ''}.png"] = (
            lambda w=w, h=h, d=path, p=pressed: icon_button(w, h, d, p))


def detail_button(pressed):
    # Round forward button at the right of list rows (48 x 48).
    fill = ACCENT if pressed else "none"
    return svg(48, 48, f'<circle cx="24" cy="24" r="20" fill="{fill}" stroke="{ACCENT_LIGHT}" '
               'stroke-width="3"/>'
               f'<path d="M21 15 L30 24 L21 33" fill="none" stroke="{WHITE}" stroke-width="3.5" '
               'stroke-linecap="round" stroke-linejoin="round"/>')


PICTURES["button/b3.png"] = lambda: detail_button(False)
PICTURES["button/b3_press.png"] = lambda: detail_button(True)


@picture("button/3.png")
def arrow():
    # Small forward arrow after a picker row's current choice.
    return svg(24, 32, f'<path d="M8 7 L17 16 L8 25" fill="none" stroke="{ACCENT_LIGHT}" '
               'stroke-width="3.5" stroke-linecap="round" stroke-linejoin="round"/>')


def check_box(checked):
    if checked:
        return svg(44, 44, f'<rect x="4" y="4" width="36" height="36" rx="8" fill="{ACCENT}" '
                   f'stroke="{ACCENT_LIGHT}" stroke-width="2"/>'
                   f'<path d="M12 22.5 L19 29.5 L32 15" fill="none" stroke="{WHITE}" '
                   'stroke-width="4" stroke-linecap="round" stroke-linejoin="round"/>')
    return svg(44, 44, f'<rect x="5" y="5" width="34" height="34" rx="8" fill="{NAVY_DEEP}" '
               f'fill-opacity="0.5" stroke="{ACCENT_LIGHT}" stroke-width="3"/>')


PICTURES["button/right.png"] = lambda: check_box(False)
PICTURES["button/right_press.png"] = lambda: check_box(True)


def update_button(pressed):
    # The About screen's "Update" button (128 x 48): a refresh sign and the word.
    w, h = 128, 48
    fill = ACCENT_DARK if pressed else ACCENT
    return svg(w, h, f'<rect x="1" y="1" width="{w - 2}" height="{h - 2}" rx="23" fill="{fill}" '
               f'stroke="{ACCENT_LIGHT}" stroke-width="2"/>'
               f'<path d="M34 17 A9 9 0 1 0 36 27" fill="none" stroke="{WHITE}" stroke-width="3" '
               'stroke-linecap="round"/>'
               f'<path d="M29 13 L35 17 L30 22" fill="none" stroke="{WHITE}" stroke-width="3" '
               'stroke-linecap="round" stroke-linejoin="round"/>'
               f'{label(80, 25, "Update", 18)}')


PICTURES["button/manu.png"] = lambda: update_button(False)
PICTURES["button/manu_press.png"] = lambda: update_button(True)


def dialog_button(text, primary, pressed):
    # The number pop-up's buttons (160 x 56).
    w, h = 160, 56
    if primary:
        fill, stroke, color = (ACCENT_DARK if pressed else ACCENT), ACCENT_DARK, WHITE
    else:
        fill, stroke, color = ("#DCE3EC" if pressed else PAPER), RULE, INK
    return svg(w, h, f'<rect x="1" y="1" width="{w - 2}" height="{h - 2}" rx="12" fill="{fill}" '
               f'stroke="{stroke}" stroke-width="2"/>{label(w / 2, h / 2, text, 22, color)}')


for pressed in (False, True):
    suffix = "_press" if pressed else ""
    PICTURES[f"button/ok{suffix}.png"] = lambda p=pressed: dialog_button("OK", True, p)
    PICTURES[f"button/cancel{suffix}.png"] = lambda p=pressed: dialog_button("Cancel", False, p)


def main():
    for path, draw in sorted(PICTURES.items()):
        target = os.path.join(OUT, "image", path[:-4] + ".svg")
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "w", encoding="utf-8") as f:
            f.write(draw())
    print(f"wrote {len(PICTURES)} pictures into {OUT}", file=sys.stderr)


if __name__ == "__main__":
    main()
