#!/usr/bin/env python3
"""Turn a server game log (match.rcg, text version 6) into a formation fixture for one side.

    scripts/formation-fixture.py RUN/match.rcg --side r [--from C] [--to C] [--play-on-only] > out.txt
    scripts/formation-fixture.py RUN/match.rcg --side r -o out.txt.gz

The fixture has one line per logged view (stoppages repeat a cycle):

    CYCLE PLAY_ON BALL_X BALL_Y UNUM GOALIE X Y UNUM GOALIE X Y ...

PLAY_ON is 1 during play on, else 0; GOALIE is 1 for the player the view flags as goalie.
Only the players of SIDE that are on the field appear (a player not connected or sent off
is left out). A first comment line names the side and where its own goal is:

    # formation side=r own_goal=right

Positions are metres in the server's field coordinates, one decimal.
"""
import argparse
import gzip
import re
import sys

RE_SHOW = re.compile(r'^\(show (\d+) ')
RE_MODE = re.compile(r'^\(playmode (\d+) (\w+)\)')
RE_BALL = re.compile(r'\(\(b\) (\S+) (\S+) ')
# ((l 3) TYPE FLAGS X Y ...
RE_PLAYER = re.compile(r'\(\(([lr]) (\d+)\) (\d+) (0x[0-9a-fA-F]+|\d+) (\S+) (\S+) ')
GOALIE_FLAG = 0x8


def convert(lines, side, first, last, play_on_only, out):
    out.write('# formation side=%s own_goal=%s\n' % (side, 'left' if side == 'l' else 'right'))
    mode = 'before_kick_off'
    written = 0
    for line in lines:
        m = RE_MODE.match(line)
        if m:
            mode = m.group(2)
            continue
        m = RE_SHOW.match(line)
        if not m:
            continue
        cycle = int(m.group(1))
        if cycle < first or (last is not None and cycle > last):
            continue
        play_on = mode == 'play_on'
        if play_on_only and not play_on:
            continue
        ball = RE_BALL.search(line)
        if not ball:
            continue
        fields = ['%d' % cycle, '1' if play_on else '0',
                  '%.1f' % float(ball.group(1)), '%.1f' % float(ball.group(2))]
        for p in RE_PLAYER.finditer(line):
            if p.group(1) != side:
                continue
            flags = int(p.group(4), 0)
            if flags == 0:          # not on the field
                continue
            fields += [p.group(2), '1' if flags & GOALIE_FLAG else '0',
                       '%.1f' % float(p.group(5)), '%.1f' % float(p.group(6))]
        out.write(' '.join(fields) + '\n')
        written += 1
    return written


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('rcg', help='game log, text version 6')
    ap.add_argument('--side', choices=('l', 'r'), required=True, help='the team whose players are kept')
    ap.add_argument('--from', dest='first', type=int, default=0, help='first cycle kept')
    ap.add_argument('--to', dest='last', type=int, default=None, help='last cycle kept')
    ap.add_argument('--play-on-only', action='store_true', help='keep play-on views only')
    ap.add_argument('-o', '--output', help='output file (gzip when it ends in .gz); default stdout')
    a = ap.parse_args()
    with open(a.rcg, errors='replace') as f:
        if a.output and a.output.endswith('.gz'):
            with gzip.open(a.output, 'wt') as out:
                n = convert(f, a.side, a.first, a.last, a.play_on_only, out)
        elif a.output:
            with open(a.output, 'w') as out:
                n = convert(f, a.side, a.first, a.last, a.play_on_only, out)
        else:
            n = convert(f, a.side, a.first, a.last, a.play_on_only, sys.stdout)
    if n == 0:
        print('formation-fixture: no view of side %s in %s' % (a.side, a.rcg), file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
