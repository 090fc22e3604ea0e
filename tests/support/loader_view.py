"""The loader page as it shows on screen: its colours, and where its parts are in a screenshot."""
from screen import bounds, hex_colour, near

BACKGROUND = hex_colour("#06070d")
VIOLET = hex_colour("#a78bfa")
# The ring's faint part: rgba(167,139,250,0.2) over the background.
FAINT_VIOLET = tuple(round(0.2 * v + 0.8 * b) for v, b in zip(VIOLET, BACKGROUND))
GREY = hex_colour("#94a3b8")


def is_red(r, g, b):
    # #f87171 and its brightest anti-aliased pixels on the near-black page.
    return r > 180 and g < 150 and b < 150 and r - g > 70


class LoaderView:
    """The loader page's parts as found around the window's centre."""

    def __init__(self, shot):
        self.shot = shot
        cx, cy = shot.width // 2, shot.height // 2
        self.centre = (cx, cy)
        self.box = (cx - 320, cy - 160, cx + 320, cy + 160)
        solid, faint = near(VIOLET, 40), near(FAINT_VIOLET, 6)
        # Blue well above green tells the faint ring from the grey text's anti-aliased edges.
        self.ring = bounds(shot.points(lambda r, g, b: solid(r, g, b) or (faint(r, g, b) and b - g >= 20), self.box))
        self.text = bounds(shot.points(near(GREY, 30), self.box))
        self.error = bounds(shot.points(is_red, self.box))

    def ring_pixels(self):
        cx, cy = self.centre
        return self.shot.crop_bytes((cx - 30, cy - 80, cx + 30, cy))
