"""Screenshots of a window and the few pixel questions the tests ask of them."""
import subprocess


class Shot:
    """An RGB screenshot of one window: width, height and rows of (r, g, b)."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def points(self, match, box=None):
        """Every (x, y) inside box (left, top, right, bottom; the whole shot by default) whose colour matches."""
        left, top, right, bottom = box or (0, 0, self.width, self.height)
        found = []
        for y in range(max(0, top), min(self.height, bottom)):
            row = y * self.width * 3
            for x in range(max(0, left), min(self.width, right)):
                i = row + x * 3
                if match(self.data[i], self.data[i + 1], self.data[i + 2]):
                    found.append((x, y))
        return found

    def crop_bytes(self, box):
        left, top, right, bottom = box
        return b"".join(self.data[(y * self.width + left) * 3:(y * self.width + right) * 3] for y in range(top, bottom))


def bounds(points):
    """(left, top, right, bottom) of the points, right and bottom inclusive; None for no points."""
    if not points:
        return None
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return min(xs), min(ys), max(xs), max(ys)


def near(colour, tolerance):
    """A matcher for colours within tolerance of colour on every channel."""
    r0, g0, b0 = colour

    def match(r, g, b):
        return abs(r - r0) <= tolerance and abs(g - g0) <= tolerance and abs(b - b0) <= tolerance
    return match


def hex_colour(text):
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


def screenshot(window_id, save_to=None):
    """The window's pixels, read with ImageMagick's import as binary PPM."""
    ppm = subprocess.run(["import", "-window", str(window_id), "-depth", "8", "ppm:-"],
                         capture_output=True, check=True).stdout
    if save_to:
        with open(save_to, "wb") as f:
            f.write(ppm)
    return parse_ppm(ppm)


def parse_ppm(ppm):
    fields = []
    position = 0
    # Header: magic, width, height, maximum, each separated by white space (comments are not written by import).
    while len(fields) < 4:
        while ppm[position:position + 1].isspace():
            position += 1
        end = position
        while not ppm[end:end + 1].isspace():
            end += 1
        fields.append(ppm[position:end])
        position = end
    position += 1
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError(f"unexpected screenshot format {fields}")
    width, height = int(fields[1]), int(fields[2])
    return Shot(width, height, ppm[position:position + width * height * 3])
