#!/usr/bin/env python3
"""Make a copy of the match harness that plays more shapes, for measuring the formation estimate.

    scripts/harness-copy.py DEST [--harness ../shared/harness]

DEST gets the harness's files with its team.py patched:
  - FORMATIONS gains the shapes below (spots in the own half for the left side, as the
    harness writes its own; the goalie is 1, the others numbered from the back, left to
    right), so `match.py --formation-l 3412 --switch-l 1500:4213` plays them and
    scripts/opponent-eval.py --harness DEST scores them;
  - with HARNESS_FOLLOW=role in the environment, defenders follow the ball by 0.45 / 0.25
    (along / across), midfielders by 0.65 / 0.4 and forwards by 0.8 / 0.5, instead of
    everyone by the harness's 0.6 / 0.35.
The copy is made afresh each time; the original is not touched.
"""
import argparse
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

B3 = [(-36, -12), (-37, 0), (-36, 12)]
B4 = [(-35, -20), (-36, -7), (-36, 7), (-35, 20)]
B5 = [(-35, -25), (-37, -12), (-38, 0), (-37, 12), (-35, 25)]
M4 = [(-21, -20), (-22, -7), (-22, 7), (-21, 20)]
F3 = [(-8, -18), (-9.5, 0), (-8, 18)]
F2 = [(-7, -7), (-7, 7)]

# name -> field players' spots, from the back line forward
SHAPES = {
    '4141': B4 + [(-28, 0), (-19, -20), (-20, -7), (-20, 7), (-19, 20), (-8, 0)],
    '343': B3 + [(-22, -22), (-23, -7), (-23, 7), (-22, 22)] + F3,
    '541': B5 + M4 + [(-8, 0)],
    '4321': B4 + [(-23, -12), (-24, 0), (-23, 12), (-13, -9), (-13, 9), (-5, 0)],
    '451': B4 + [(-21, -25), (-23, -11), (-22, 0), (-23, 11), (-21, 25), (-8, 0)],
    '4411': B4 + M4 + [(-13, 0), (-5, 0)],
    '3421': B3 + [(-22, -22), (-23, -7), (-23, 7), (-22, 22), (-13, -9), (-13, 9), (-5, 0)],
    '4222': B4 + [(-27, -8), (-27, 8), (-16, -16), (-16, 16)] + F2,
    '3412': B3 + [(-23, -22), (-24, -7), (-24, 7), (-23, 22), (-15, 0)] + F2,
    '4312': B4 + [(-24, -12), (-25, 0), (-24, 12), (-15, 0)] + F2,
    '3142': B3 + [(-28, 0), (-19, -22), (-20, -8), (-20, 8), (-19, 22)] + F2,
    '41212': B4 + [(-28, 0), (-21, -14), (-21, 14), (-14, 0)] + F2,
    '4213': B4 + [(-27, -8), (-27, 8), (-18, 0)] + F3,
    '424': B4 + [(-24, -8), (-24, 8), (-9, -22), (-8, -7), (-8, 7), (-9, 22)],
    '523': B5 + [(-22, -8), (-22, 8)] + F3,
    '3331': B3 + [(-27, -12), (-28, 0), (-27, 12), (-17, -20), (-18, 0), (-17, 20), (-6, 0)],
    '4132': B4 + [(-28, 0), (-19, -18), (-20, 0), (-19, 18)] + [(-8, -7), (-8, 7)],
    '5311': B5 + [(-23, -13), (-24, 0), (-23, 13), (-14, 0), (-6, 0)],
    '3511': B3 + [(-22, -25), (-24, -10), (-23, 0), (-24, 10), (-22, 25), (-14, 0), (-6, 0)],
    '3241': B3 + [(-28, -8), (-28, 8), (-18, -24), (-19, -8), (-19, 8), (-18, 24), (-6, 0)],
    '4123': B4 + [(-28, 0), (-20, -10), (-20, 10)] + F3,
}

FOLLOW_PATCH = '''
def _follow_of(name, unum):
    """(along, across) follow factors of a player: by role with HARNESS_FOLLOW=role."""
    if os.environ.get('HARNESS_FOLLOW') != 'role' or unum == 1:
        return (0.6, 0.35)
    counts = [int(c) for c in name]
    order = sorted((u for u in FORMATIONS[name] if u != 1), key=lambda u: FORMATIONS[name][u][0])
    rank = order.index(unum)
    if rank < counts[0]:
        return (0.45, 0.25)
    if rank >= len(order) - counts[-1]:
        return (0.8, 0.5)
    return (0.65, 0.4)
'''

FORMATION_AT = '''    def formation_at(self, now):
        name = self.args.formation
        for cycle, later in self.switches:
            if now >= cycle:
                name = later
        return name

'''


def formations_text():
    out = []
    for name, spots in SHAPES.items():
        counts = [int(c) for c in name]
        if sum(counts) != 10 or len(spots) != 10:
            raise SystemExit('shape %s: %d spots for lines adding up to %d' % (name, len(spots), sum(counts)))
        entries = ['1: (-50, 0)'] + ['%d: (%g, %g)' % (u, x, y) for u, (x, y) in enumerate(spots, start=2)]
        out.append("FORMATIONS['%s'] = {%s}" % (name, ', '.join(entries)))
    return '\n'.join(out) + '\n'


def patch(text):
    anchor = "FORMATION = FORMATIONS['433']"
    if anchor not in text:
        raise SystemExit('team.py: no "%s" to add the shapes after' % anchor)
    text = text.replace(anchor, formations_text() + FOLLOW_PATCH + '\n\n' + anchor, 1)
    old_x = 'tx = hx + bx * 0.6 + self.rng.uniform(-3, 3)'
    old_y = 'ty = hy + by * 0.35 + self.rng.uniform(-3, 3)'
    if old_x not in text or old_y not in text:
        raise SystemExit('team.py: the target lines to patch are not there')
    name = 'self.formation_at(now)'
    text = text.replace(old_x, 'fx, fy = _follow_of(%s, p.unum)\n                %s' % (
        name, old_x.replace('0.6', 'fx')), 1)
    text = text.replace(old_y, old_y.replace('0.35', 'fy'), 1)
    old_spot = '    def spot(self, unum, now):'
    if old_spot not in text:
        raise SystemExit('team.py: no spot() to add formation_at() beside')
    text = text.replace(old_spot, FORMATION_AT + old_spot, 1)
    if 'import os' not in text:
        text = text.replace('import math', 'import math\nimport os', 1)
    return text


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('dest')
    ap.add_argument('--harness', default=os.path.normpath(os.path.join(HERE, '..', '..', 'shared', 'harness')))
    a = ap.parse_args()
    if os.path.exists(a.dest):
        shutil.rmtree(a.dest)
    shutil.copytree(a.harness, a.dest, ignore=shutil.ignore_patterns('__pycache__', 'runs'))
    path = os.path.join(a.dest, 'team.py')
    with open(path) as f:
        text = f.read()
    with open(path, 'w') as f:
        f.write(patch(text))
    print(a.dest)
    return 0


if __name__ == '__main__':
    sys.exit(main())
