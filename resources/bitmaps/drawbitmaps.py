#!/usr/bin/env python3
"""Draws the program's own bitmaps as XPM files (one per bitmap number) beside this script.

The XPM files are what the program compiles in (see ../bitmaps.qrc); run this script again after
changing a drawing here. Small bitmaps that the program shows on buttons and in lists have a magenta
background, which the program makes transparent; the others use a transparent background.
Coordinates run from the top-left pixel, x to the right and y downward.
"""
import math
import os

PALETTE = {
    'm': 'magenta', ' ': 'None',
    'k': '#000000', 'w': '#FFFFFF', 'g': '#838383', 'l': '#CCCCCC', 'L': '#E6E6E6',
    'd': '#0000AA', 'b': '#3C78DC', 'B': '#A8C8F0', 'r': '#D01818', 'R': '#F0A0A0',
    'y': '#F0C828', 'Y': '#FFE88C', 'G': '#1E8C1E', 'c': '#00869A', 'C': '#9AD8E0',
    'n': '#8C5A1E', 's': '#F0C8A0', 'p': '#B050B0',
}
COLOURS = {'magenta': '#FF00FF'}


class Canvas:
    def __init__(self, width, height, background):
        self.width, self.height = width, height
        self.rows = [[background] * width for _ in range(height)]

    def px(self, x, y, c):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.rows[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.px(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.px(x, y0, c)
            self.px(x, y1, c)
        for y in range(y0, y1 + 1):
            self.px(x0, y, c)
            self.px(x1, y, c)

    def box(self, x0, y0, x1, y1, fill, edge='k'):
        self.rect(x0, y0, x1, y1, fill)
        self.frame(x0, y0, x1, y1, edge)

    def line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.px(x0, y0, c)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def disc(self, cx, cy, r, c):
        for y in range(self.height):
            for x in range(self.width):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.px(x, y, c)

    def ring(self, cx, cy, r, c, width=1.0):
        for y in range(self.height):
            for x in range(self.width):
                d = math.hypot(x - cx, y - cy)
                if r - width < d <= r:
                    self.px(x, y, c)

    def poly(self, points, c):
        """Fills the polygon (pixel centres inside, edges included)."""
        for y in range(self.height):
            for x in range(self.width):
                if inside(points, x, y):
                    self.px(x, y, c)

    def xpm(self, name):
        used = sorted({c for row in self.rows for c in row})
        lines = ['/* XPM */', 'static const char* %s[] = {' % name,
                 '"%d %d %d 1",' % (self.width, self.height, len(used))]
        for c in used:
            colour = PALETTE[c]
            lines.append('"%s c %s",' % (c, COLOURS.get(colour, colour)))
        for i, row in enumerate(self.rows):
            lines.append('"%s"%s' % (''.join(row), ',' if i + 1 < self.height else ''))
        lines.append('};')
        return '\n'.join(lines) + '\n'


def inside(points, x, y):
    n, hit = len(points), False
    for i in range(n):
        (x0, y0), (x1, y1) = points[i], points[(i + 1) % n]
        # on an edge counts as inside
        if min(x0, x1) <= x <= max(x0, x1) and min(y0, y1) <= y <= max(y0, y1):
            if (x1 - x0) * (y - y0) == (y1 - y0) * (x - x0):
                return True
        if (y0 > y) != (y1 > y) and x < (x1 - x0) * (y - y0) / (y1 - y0) + x0:
            hit = not hit
    return hit


BITMAPS = {}


def bitmap(number, width, height, background='m'):
    def register(draw):
        BITMAPS[number] = (width, height, background, draw)
        return draw
    return register


# --- shared motifs -------------------------------------------------------------------------------

def person(cv, x, y, body='b', size=1):
    """A head and shoulders figure whose head's top-left is near (x, y)."""
    r = 2.2 * size
    cv.disc(x + 3 * size, y + 2.5 * size, r, 's')
    cv.ring(x + 3 * size, y + 2.5 * size, r + 0.5, 'k', 0.8)
    cv.poly([(x - 1 * size, y + 11 * size), (x, y + 6 * size), (x + 6 * size, y + 6 * size),
             (x + 7 * size, y + 11 * size)], body)


def tree_boxes(cv, boxes, links, fill='w'):
    for (x0, y0, x1, y1) in boxes:
        cv.box(x0, y0, x1, y1, fill, 'c')
    for (x0, y0, x1, y1) in links:
        cv.line(x0, y0, x1, y1, 'k')


def arrow(cv, direction, colour='G'):
    """A fat arrow on a 16 by 16 bitmap."""
    shapes = {
        'up': [(7, 2), (13, 8), (10, 8), (10, 13), (5, 13), (5, 8), (1, 8)],
        'down': [(7, 13), (13, 7), (10, 7), (10, 2), (5, 2), (5, 7), (1, 7)],
        'left': [(2, 7), (8, 1), (8, 4), (13, 4), (13, 10), (8, 10), (8, 13)],
        'right': [(13, 7), (7, 1), (7, 4), (2, 4), (2, 10), (7, 10), (7, 13)],
    }
    points = shapes[direction]
    cv.poly(points, colour)
    for i in range(len(points)):
        (x0, y0), (x1, y1) = points[i], points[(i + 1) % len(points)]
        cv.line(x0, y0, x1, y1, 'k')


def calendar(cv, x, y, w, h, mark='r'):
    cv.box(x, y + 1, x + w - 1, y + h - 1, 'w')
    cv.rect(x + 1, y + 2, x + w - 2, y + 4, mark)
    cv.px(x + 2, y, 'k')
    cv.px(x + w - 3, y, 'k')
    for row in range(y + 6, y + h - 1, 2):
        for col in range(x + 2, x + w - 2, 2):
            cv.px(col, row, 'g')


def document(cv, x, y, w, h):
    fold = 3
    cv.poly([(x, y), (x + w - 1 - fold, y), (x + w - 1, y + fold), (x + w - 1, y + h - 1), (x, y + h - 1)], 'w')
    cv.line(x, y, x + w - 1 - fold, y, 'k')
    cv.line(x + w - 1 - fold, y, x + w - 1, y + fold, 'k')
    cv.line(x + w - 1, y + fold, x + w - 1, y + h - 1, 'k')
    cv.line(x, y + h - 1, x + w - 1, y + h - 1, 'k')
    cv.line(x, y, x, y + h - 1, 'k')
    for row in range(y + 4, y + h - 2, 2):
        cv.line(x + 2, row, x + w - 3, row, 'g')


# --- pictures of the picture view ------------------------------------------------------------------

def portrait(cv):
    cv.box(0, 0, 63, 79, 'L', 'g')
    cv.disc(31.5, 30, 13, 'l')
    cv.poly([(8, 79), (12, 56), (22, 46), (41, 46), (51, 56), (55, 79)], 'l')


@bitmap(3000, 64, 80, 'L')
def no_picture(cv):
    portrait(cv)


@bitmap(3001, 64, 80, 'L')
def unreadable_picture(cv):
    portrait(cv)
    for t in range(-1, 2):
        cv.line(14 + t, 18, 49 + t, 61, 'r')
        cv.line(49 + t, 18, 14 + t, 61, 'r')


# --- the program's icon ----------------------------------------------------------------------------

@bitmap(3002, 32, 32, ' ')
def program_icon(cv):
    cv.rect(15, 8, 16, 13, 'k')
    cv.rect(6, 13, 25, 14, 'k')
    cv.rect(6, 14, 7, 19, 'k')
    cv.rect(24, 14, 25, 19, 'k')
    cv.box(9, 1, 22, 8, 'y')
    cv.box(0, 19, 13, 26, 'B')
    cv.box(18, 19, 31, 26, 'R')
    cv.rect(12, 28, 19, 31, 'G')


# --- person editor: the sex button -----------------------------------------------------------------

@bitmap(3003, 16, 16)
def male(cv):
    cv.ring(6, 9.5, 5, 'd', 2)
    cv.line(9, 6, 14, 1, 'd')
    cv.line(10, 6, 14, 2, 'd')
    cv.rect(10, 1, 14, 2, 'd')
    cv.rect(13, 1, 14, 5, 'd')


@bitmap(3004, 16, 16)
def female(cv):
    cv.ring(7.5, 5.5, 5, 'r', 2)
    cv.rect(7, 10, 8, 15, 'r')
    cv.rect(4, 12, 11, 13, 'r')


@bitmap(3005, 16, 16)
def sex_not_set(cv):
    cv.ring(7.5, 7.5, 7.5, 'g', 1.5)
    cv.rect(5, 3, 10, 4, 'k')
    cv.rect(9, 4, 11, 7, 'k')
    cv.rect(4, 4, 5, 5, 'k')
    cv.rect(7, 7, 10, 8, 'k')
    cv.rect(7, 9, 8, 10, 'k')
    cv.rect(7, 12, 8, 13, 'k')


# --- main window tool bar -----------------------------------------------------------------------------

@bitmap(3006, 20, 20)
def open_file(cv):
    cv.box(1, 5, 15, 17, 'n')
    cv.rect(2, 4, 7, 5, 'n')
    cv.frame(1, 3, 7, 5, 'k')
    cv.poly([(4, 9), (19, 9), (16, 17), (1, 17)], 'y')
    for (x0, y0, x1, y1) in [(4, 9, 19, 9), (19, 9, 16, 17), (16, 17, 1, 17), (1, 17, 4, 9)]:
        cv.line(x0, y0, x1, y1, 'k')


@bitmap(3007, 20, 20)
def save_file(cv):
    cv.box(2, 2, 17, 17, 'd')
    cv.box(5, 2, 14, 8, 'w')
    cv.rect(11, 3, 12, 7, 'd')
    cv.box(5, 11, 14, 17, 'l')


@bitmap(3008, 20, 20)
def print_tree(cv):
    cv.box(5, 1, 14, 8, 'w')
    cv.box(1, 7, 18, 14, 'l')
    cv.rect(14, 9, 16, 10, 'G')
    cv.box(4, 12, 15, 18, 'w')
    cv.line(6, 14, 13, 14, 'g')
    cv.line(6, 16, 11, 16, 'g')


@bitmap(3009, 20, 20)
def settings(cv):
    for (y, knob) in [(4, 12), (10, 5), (16, 10)]:
        cv.rect(2, y, 17, y + 1, 'g')
        cv.box(knob - 2, y - 2, knob + 2, y + 3, 'b')


@bitmap(3010, 20, 20)
def search(cv):
    cv.disc(7.5, 7.5, 5.5, 'C')
    cv.ring(7.5, 7.5, 6.5, 'k', 2)
    for t in range(3):
        cv.line(11 + t, 13, 17 + t, 19, 'n')
        cv.line(12 + t, 12, 18, 18 - t, 'n')


@bitmap(3011, 20, 20)
def tree_vertical(cv):
    tree_boxes(cv, [(6, 1, 13, 5), (1, 14, 8, 18), (11, 14, 18, 18)],
               [(9, 6, 9, 9), (4, 9, 15, 9), (4, 10, 4, 13), (15, 10, 15, 13)])


@bitmap(3012, 20, 20)
def tree_horizontal(cv):
    tree_boxes(cv, [(1, 7, 6, 12), (13, 1, 18, 6), (13, 13, 18, 18)],
               [(7, 9, 9, 9), (9, 3, 9, 15), (10, 3, 12, 3), (10, 15, 12, 15)])


@bitmap(3013, 20, 20)
def bar_on_top(cv):
    cv.box(1, 2, 18, 17, 'w')
    cv.rect(2, 3, 17, 6, 'b')
    cv.poly([(9, 8), (13, 12), (11, 12), (11, 15), (8, 15), (8, 12), (5, 12)], 'g')


@bitmap(3014, 20, 20)
def bar_below(cv):
    cv.box(1, 2, 18, 17, 'w')
    cv.rect(2, 13, 17, 16, 'b')
    cv.poly([(9, 11), (13, 7), (11, 7), (11, 4), (8, 4), (8, 7), (5, 7)], 'g')


@bitmap(3015, 20, 20)
def siblings_hidden(cv):
    tree_boxes(cv, [(6, 1, 13, 5), (6, 14, 13, 18)], [(9, 6, 9, 13)])
    cv.frame(0, 14, 3, 18, 'l')
    cv.frame(16, 14, 19, 18, 'l')


@bitmap(3016, 20, 20)
def siblings_shown(cv):
    tree_boxes(cv, [(6, 1, 13, 5), (0, 14, 5, 18), (7, 14, 12, 18), (14, 14, 19, 18)],
               [(9, 6, 9, 13), (2, 9, 17, 9), (2, 10, 2, 13), (17, 10, 17, 13)])


@bitmap(3017, 20, 20)
def ancestor_limit(cv):
    cv.rect(2, 1, 17, 2, 'r')
    cv.poly([(9, 4), (16, 11), (12, 11), (12, 18), (7, 18), (7, 11), (3, 11)], 'c')


@bitmap(3018, 20, 20)
def descendant_limit(cv):
    cv.rect(2, 17, 17, 18, 'r')
    cv.poly([(9, 15), (16, 8), (12, 8), (12, 1), (7, 1), (7, 8), (3, 8)], 'c')


# --- notebook tabs of the person editor and the event window --------------------------------------

@bitmap(3020, 16, 16, ' ')
def tab_person(cv):
    person(cv, 5, 1, 'b')
    cv.rect(0, 13, 15, 13, 'g')


@bitmap(3021, 16, 16, ' ')
def tab_user_fields(cv):
    cv.box(0, 1, 15, 14, 'w')
    for y in (5, 9):
        cv.line(1, y, 14, y, 'g')
    cv.line(6, 2, 6, 13, 'g')
    cv.rect(1, 2, 14, 4, 'B')


@bitmap(3022, 16, 16, ' ')
def tab_unused(cv):
    cv.box(2, 1, 13, 14, 'l', 'g')
    cv.line(4, 4, 11, 4, 'g')
    cv.line(4, 7, 11, 7, 'g')
    cv.line(4, 10, 9, 10, 'g')


@bitmap(3023, 16, 16, ' ')
def tab_unused_marked(cv):
    tab_unused(cv)
    cv.disc(12, 12, 3, 'y')


@bitmap(3024, 16, 16, ' ')
def tab_events(cv):
    calendar(cv, 0, 0, 16, 16)


@bitmap(3025, 16, 16, ' ')
def tab_events_marked(cv):
    calendar(cv, 0, 0, 16, 16, 'c')


def paperclip(cv, x, y):
    cv.line(x + 1, y + 1, x + 1, y + 12, 'k')      # outer loop, open at the top right
    cv.line(x + 2, y + 13, x + 5, y + 13, 'k')
    cv.line(x + 6, y + 12, x + 6, y + 3, 'k')
    cv.line(x + 2, y, x + 4, y, 'k')
    cv.line(x + 5, y + 1, x + 5, y + 1, 'k')
    cv.line(x + 3, y + 3, x + 3, y + 10, 'k')      # inner loop
    cv.line(x + 4, y + 2, x + 4, y + 2, 'k')


@bitmap(3026, 16, 16, ' ')
def tab_files_none(cv):
    paperclip(cv, 5, 1)


@bitmap(3027, 16, 16, ' ')
def tab_files_some(cv):
    document(cv, 3, 1, 11, 14)
    paperclip(cv, 0, 0)


@bitmap(3028, 16, 16, ' ')
def tab_event(cv):
    calendar(cv, 0, 0, 16, 16, 'G')
    cv.disc(8, 10, 2.5, 'r')


@bitmap(3029, 16, 16, ' ')
def tab_participants(cv):
    person(cv, 1, 2, 'b')
    person(cv, 8, 2, 'r')


# --- sort dialog arrows --------------------------------------------------------------------------------

@bitmap(3033, 16, 16)
def move_up(cv):
    arrow(cv, 'up')


@bitmap(3034, 16, 16)
def move_down(cv):
    arrow(cv, 'down')


@bitmap(3035, 16, 16)
def move_left(cv):
    arrow(cv, 'left')


@bitmap(3036, 16, 16)
def move_right(cv):
    arrow(cv, 'right')


# --- list rows ---------------------------------------------------------------------------------------------

@bitmap(3040, 12, 16)
def list_person(cv):
    person(cv, 3, 2, 'b')


@bitmap(3041, 12, 15)
def list_event(cv):
    calendar(cv, 0, 1, 12, 13)


# --- drag images ---------------------------------------------------------------------------------------

@bitmap(3050, 32, 32, ' ')
def drag_person(cv):
    cv.box(2, 2, 29, 29, 'Y', 'c')
    person(cv, 9, 5, 'b', 2)


@bitmap(3051, 32, 32, ' ')
def drag_event(cv):
    cv.box(2, 2, 29, 29, 'Y', 'c')
    calendar(cv, 7, 6, 18, 20)


def main():
    folder = os.path.dirname(os.path.abspath(__file__))
    entries = []
    for number in sorted(BITMAPS):
        width, height, background, draw = BITMAPS[number]
        cv = Canvas(width, height, background)
        draw(cv)
        name = '%d.xpm' % number
        with open(os.path.join(folder, name), 'w') as out:
            out.write(cv.xpm('bitmap_%d' % number))
        entries.append('        <file alias="%d">bitmaps/%s</file>' % (number, name))
    with open(os.path.join(folder, '..', 'bitmaps.qrc'), 'w') as out:
        out.write('<!DOCTYPE RCC>\n<RCC version="1.0">\n    <qresource prefix="/bitmaps">\n')
        out.write('\n'.join(entries) + '\n')
        out.write('    </qresource>\n</RCC>\n')


if __name__ == '__main__':
    main()
