#!/usr/bin/env python3
"""Builds the shipped maps into game/maps/ (run from the repository root).

Each map is drawn with rectangles on a 40x30 grid. Terrain digits: 0 ladder,
1-4 open backgrounds (1 sky, 2 brick, 3 wood, 4 concrete), 5-9 solid (5 stone,
6 brick, 7 steel, 8 crate, 9 earth). Objects: a torch, b flag, c lamp, d fan,
e barrel; the letter sits on the top-left cell of its 2x2 square.

Movement facts the layouts rely on: a player is 3x3 cells; a jump rises two
cells; a ladder or drop hole through a floor must be 3-4 cells wide so the
body fits; the team-1 spawn stands on the solid bottom-right cell.
"""
import os
import sys

COLS, ROWS = 40, 30


class TMap:
    def __init__(self, title, background):
        self.Title = title
        self.Terrain = [[background] * COLS for _ in range(ROWS)]
        self.Objects = [['0'] * COLS for _ in range(ROWS)]

    def Fill(self, r0, r1, c0, c1, ch):
        for r in range(r0, r1 + 1):
            for c in range(c0, c1 + 1):
                self.Terrain[r][c] = ch

    def Floor(self, row, ch, holes=(), c0=0, c1=COLS - 1):
        """A one-cell floor with open holes given as (first, last, background)."""
        self.Fill(row, row, c0, c1, ch)
        for first, last, bg in holes:
            self.Fill(row, row, first, last, bg)

    def Ladder(self, top, bottom, c0, c1=None):
        self.Fill(top, bottom, c0, c0 if c1 is None else c1, '0')

    def Put(self, row, col, letter):
        assert row < ROWS - 1 and col < COLS - 1, "never drawn there"
        self.Objects[row][col] = letter

    def Bytes(self):
        lines = [self.Title.encode('cp1251')]
        lines += [''.join(r).encode('ascii') for r in self.Terrain]
        lines += [''.join(r).encode('ascii') for r in self.Objects]
        return b'\r\n'.join(lines) + b'\r\n'


def Depot():
    m = TMap('Склад / Depot - ночь, тишина перед бурей', '2')
    m.Fill(0, 2, 0, 39, '1')       # night sky over the roof
    m.Fill(10, 15, 0, 39, '3')     # panelled offices
    m.Fill(24, 29, 0, 39, '4')     # concrete hall
    # Roof: the ladder holes lead down into the building.
    m.Floor(3, '5', [(10, 13, '2'), (30, 33, '2')])
    m.Ladder(3, 8, 11, 12)
    m.Ladder(3, 8, 31, 32)
    m.Floor(9, '6', [(2, 5, '3'), (17, 20, '3'), (24, 27, '3')])
    m.Ladder(9, 15, 3, 4)
    m.Ladder(9, 15, 25, 26)
    m.Floor(16, '7', [(7, 10, '2'), (14, 17, '2'), (34, 37, '2')])
    m.Ladder(16, 22, 15, 16)
    m.Ladder(16, 22, 35, 36)
    m.Floor(23, '5', [(2, 5, '4'), (19, 22, '4'), (26, 29, '4')])
    m.Ladder(23, 29, 3, 4)
    m.Ladder(23, 29, 27, 28)
    # Cover: two-cell crates and walls a jump clears.
    m.Fill(7, 8, 22, 23, '8')
    m.Fill(7, 8, 36, 37, '8')
    m.Fill(14, 15, 12, 13, '8')
    m.Fill(14, 15, 30, 31, '8')
    m.Fill(21, 22, 8, 9, '6')
    m.Fill(21, 22, 23, 24, '6')
    m.Fill(28, 29, 12, 13, '8')
    m.Fill(28, 29, 20, 21, '8')
    m.Fill(29, 29, 39, 39, '7')    # spawn pad of team 1
    m.Put(1, 5, 'b')
    m.Put(28, 34, 'b')
    m.Put(5, 6, 'a')
    m.Put(5, 28, 'a')
    m.Put(18, 30, 'a')
    m.Put(10, 21, 'c')
    m.Put(17, 11, 'c')
    m.Put(24, 17, 'c')
    m.Put(11, 33, 'd')
    m.Put(25, 9, 'd')
    m.Put(14, 37, 'e')
    m.Put(21, 19, 'e')
    m.Put(28, 24, 'e')
    return m


def Canyon():
    m = TMap('Каньон / Canyon - ветер, пыль и долгий спуск', '1')
    m.Fill(10, 29, 0, 39, '4')     # cave dark below the rim
    # The rim ends in mid-air; one ladder through it, one beside its end.
    m.Fill(3, 3, 0, 24, '9')
    m.Fill(3, 3, 11, 14, '1')
    m.Ladder(3, 8, 12, 13)
    m.Ladder(3, 8, 25)
    m.Floor(9, '9', [(2, 5, '4'), (16, 19, '4'), (30, 33, '4')])
    m.Ladder(9, 14, 3, 4)
    m.Ladder(9, 14, 31, 32)
    m.Floor(15, '9', [(8, 11, '4'), (22, 25, '4'), (35, 38, '4')])
    m.Ladder(15, 21, 9, 10)
    m.Ladder(15, 21, 36, 37)
    m.Floor(22, '5', [(4, 7, '4'), (15, 18, '4'), (26, 29, '4')])
    m.Ladder(22, 29, 5, 6)
    m.Ladder(22, 29, 27, 28)
    # Boulders to hide behind.
    m.Fill(7, 8, 20, 22, '5')
    m.Fill(13, 14, 26, 27, '5')
    m.Fill(13, 14, 13, 14, '5')
    m.Fill(20, 21, 12, 13, '5')
    m.Fill(20, 21, 31, 32, '5')
    m.Fill(28, 29, 17, 18, '5')
    m.Fill(28, 29, 33, 34, '5')
    m.Fill(29, 29, 39, 39, '9')    # spawn pad of team 1
    m.Put(1, 5, 'b')
    m.Put(28, 36, 'b')
    m.Put(11, 19, 'a')
    m.Put(17, 29, 'a')
    m.Put(24, 11, 'a')
    m.Put(13, 6, 'e')
    m.Put(20, 22, 'e')
    m.Put(28, 9, 'e')
    m.Put(16, 16, 'c')
    return m


def Factory():
    m = TMap('Завод / Factory - гул машин и запах масла', '4')
    m.Fill(0, 2, 0, 39, '2')
    m.Fill(4, 9, 0, 39, '3')
    m.Fill(18, 22, 0, 39, '2')
    m.Floor(3, '7', [(6, 9, '2'), (24, 27, '2')])
    m.Ladder(3, 9, 7, 8)
    m.Ladder(3, 9, 25, 26)
    m.Floor(10, '7', [(14, 17, '3'), (28, 31, '3'), (33, 36, '3')])
    m.Ladder(10, 16, 15, 16)
    m.Ladder(10, 16, 34, 35)
    m.Floor(17, '7', [(2, 5, '4'), (9, 12, '4'), (21, 24, '4')])
    m.Ladder(17, 22, 3, 4)
    m.Ladder(17, 22, 22, 23)
    m.Floor(23, '6', [(10, 13, '2'), (17, 20, '2'), (30, 33, '2')])
    m.Ladder(23, 29, 11, 12)
    m.Ladder(23, 29, 31, 32)
    # Machine crates for cover.
    for row, col in [(8, 18), (8, 37), (15, 6), (15, 25), (21, 15), (21, 34), (28, 5), (28, 24)]:
        m.Fill(row, row + 1, col, col + 1, '8')
    m.Fill(29, 29, 39, 39, '7')    # spawn pad of team 1
    m.Put(1, 3, 'b')
    m.Put(28, 36, 'b')
    m.Put(5, 12, 'd')
    m.Put(19, 28, 'd')
    m.Put(11, 20, 'c')
    m.Put(24, 36, 'c')
    m.Put(24, 6, 'c')
    m.Put(15, 29, 'e')
    m.Put(21, 7, 'e')
    m.Put(6, 21, 'a')
    m.Put(19, 9, 'a')
    return m


MAPS = {'default.map': Depot, 'canyon.map': Canyon, 'factory.map': Factory}


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else '.'
    if root.startswith('-'):
        print('usage: make_maps.py [repository root]', file=sys.stderr)
        sys.exit(2)
    folder = os.path.join(root, 'game', 'maps')
    os.makedirs(folder, exist_ok=True)
    for name, build in MAPS.items():
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(build().Bytes())


if __name__ == '__main__':
    main()
