"""Grey pictures of X windows and what the tests look for in them, in plain
Python (no image library): a window is taken with ImageMagick's `import`.

    picture = screenshots.take(display, window)
    picture.find(part)       # (x, y) where `part` appears pixel for pixel, or None
    picture.crop(x, y, w, h).is_blank()
"""

import os
import subprocess

from waiting import Failure


class Gray:
    """A grey picture: `width` x `height` bytes, row after row."""

    def __init__(self, width, height, pixels):
        if len(pixels) != width * height:
            raise ValueError("%dx%d picture with %d pixels" % (width, height, len(pixels)))
        self.width = width
        self.height = height
        self.pixels = bytes(pixels)

    def row(self, y, x=0, width=None):
        width = self.width - x if width is None else width
        start = y * self.width + x
        return self.pixels[start:start + width]

    def crop(self, x, y, width, height):
        if x < 0 or y < 0 or x + width > self.width or y + height > self.height:
            raise ValueError("%dx%d+%d+%d is outside %dx%d" %
                             (width, height, x, y, self.width, self.height))
        return Gray(width, height, b"".join(self.row(y + i, x, width) for i in range(height)))

    def background(self):
        """The colour of the bottom-right pixel, taken as the background."""
        return self.pixels[-1]

    def is_blank(self, background=None):
        """Whether every pixel has the background's colour."""
        background = self.background() if background is None else background
        return self.pixels.count(background) == len(self.pixels)

    def find(self, part):
        """The first (x, y) at which `part` appears pixel for pixel, or None."""
        if part.width > self.width or part.height > self.height:
            return None
        # Anchored on the part's row with the most colours, which matches
        # rarely; every match of it is checked whole.
        anchor = max(range(part.height), key=lambda i: len(set(part.row(i))))
        anchor_row = part.row(anchor)
        for y in range(anchor, self.height - part.height + anchor + 1):
            line = self.row(y)
            x = line.find(anchor_row)
            while x != -1:
                if x + part.width <= self.width and all(
                        self.row(y - anchor + i, x, part.width) == part.row(i)
                        for i in range(part.height)):
                    return x, y - anchor
                x = line.find(anchor_row, x + 1)
        return None


def parse_pgm(data):
    """A Gray from a binary PGM (P5) with 8-bit samples."""
    fields = []
    at = 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    magic, width, height, maximum = fields
    if magic != b"P5" or int(maximum) != 255:
        raise ValueError("not an 8-bit binary PGM: %r %r" % (magic, maximum))
    width, height = int(width), int(height)
    return Gray(width, height, data[at + 1:at + 1 + width * height])


def take(display, window):
    """The picture of X window `window` on `display`, in grey."""
    result = subprocess.run(["import", "-window", str(window), "-depth", "8", "pgm:-"],
                            env={**os.environ, "DISPLAY": display}, capture_output=True,
                            timeout=30)
    if result.returncode != 0:
        raise Failure("import -window %s failed: %s" % (window, result.stderr.decode().strip()))
    return parse_pgm(result.stdout)
