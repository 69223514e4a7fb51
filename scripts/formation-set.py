#!/usr/bin/env python3
"""Play a set of real matches for measuring the opponent model, with the coach on one side.

    scripts/formation-set.py OUT PREFIX MATCH... [--harness DIR] [--coach build/kestro_coach]
                             [--jobs N] [--seed-base S] [--realtime]

Each MATCH names one match: the opponents' shapes with the cycles they switch at, and options:

    4222,1500:424            4-2-2-2, then 4-2-4 from cycle 1500
    4411,2000:523,4000:4312/long      6000 cycles (a half of 3000) instead of 3000
    5311/right               the coach on the right, the opponents on the left
    3412,1600:4213/role      followers by role (HARNESS_FOLLOW=role)

Match K of the set goes to OUT/PREFIXK (K from 1) with seed SEED_BASE + K
(--seed-base, 100 by default). The harness is the copy
made by scripts/harness-copy.py (made in OUT/harness when --harness is not given). Every match
is played in --mode real with its game log and a foul rate of 0.02; the opponents' coach gives
them distinct types before kick-off and changes two of them during the match, so the coach
infers hidden types; the coach runs with every analysis and writes its report into its run
directory (coach_l/report or coach_r/report). Score the set with

    scripts/opponent-eval.py --harness OUT/harness OUT/PREFIX*
"""
import argparse
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

COACH_ARGS = ('--team_name {team} --host 127.0.0.1 --port {olport} --version 19 --type_inference motion '
              '--substitutions fatigue,cards --announce formation --log_dir {dir} --report {dir}/report')


def parse_match(match):
    shapes, _, flags = match.partition('/')
    flags = set(f for f in flags.split('/') if f)
    parts = shapes.split(',')
    return parts[0], ','.join(parts[1:]), flags


def command(a, k, match, out):
    first, switch, flags = parse_match(match)
    coach_side, opp = ('r', 'l') if 'right' in flags else ('l', 'r')
    half = 3000 if 'long' in flags else 1500
    subs = '%d,%d' % (half * 2 // 3, half * 4 // 3)
    cmd = [sys.executable, os.path.join(a.harness, 'match.py'), '--out', out, '--seed', str(a.seed_base + k),
           '--half-time', str(half), '--mode', 'real', '--game-log', '--foul-rate', '0.02',
           '--timeout', str(900 if a.realtime else 300),
           '--left', 'KESTRO_base' if coach_side == 'l' else 'Opponent',
           '--right', 'KESTRO_base' if coach_side == 'r' else 'Opponent',
           '--formation-' + opp, first,
           '--coach-' + coach_side, os.path.abspath(a.coach) + ' ' + COACH_ARGS,
           '--rec-' + opp + '=--version 19 --assign-types --subs ' + subs]
    if switch:
        cmd += ['--switch-' + opp, switch]
    if a.realtime:
        cmd.append('--realtime')
    env = dict(os.environ)
    if 'role' in flags:
        env['HARNESS_FOLLOW'] = 'role'
    else:
        env.pop('HARNESS_FOLLOW', None)
    return cmd, env


def play(a, k, match):
    out = os.path.join(a.out, '%s%d' % (a.prefix, k))
    cmd, env = command(a, k, match, out)
    with open(out + '.log', 'w') as log:
        rc = subprocess.call(cmd, env=env, stdout=log, stderr=subprocess.STDOUT)
    print('%s%d %s: exit %d' % (a.prefix, k, match, rc), flush=True)
    return rc


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('out')
    ap.add_argument('prefix')
    ap.add_argument('matches', nargs='+')
    ap.add_argument('--harness')
    ap.add_argument('--coach', default=os.path.join(ROOT, 'build', 'kestro_coach'))
    ap.add_argument('--seed-base', type=int, default=100)
    ap.add_argument('--jobs', type=int, default=1)
    ap.add_argument('--realtime', action='store_true')
    a = ap.parse_args()
    os.makedirs(a.out, exist_ok=True)
    if not a.harness:
        a.harness = os.path.join(a.out, 'harness')
        if not os.path.exists(os.path.join(a.harness, 'team.py')):
            subprocess.check_call([sys.executable, os.path.join(HERE, 'harness-copy.py'), a.harness],
                                  stdout=subprocess.DEVNULL)
    with ThreadPoolExecutor(max_workers=max(1, a.jobs)) as pool:
        codes = list(pool.map(lambda ks: play(a, ks[0], ks[1]), enumerate(a.matches, start=1)))
    return 0 if all(c == 0 for c in codes) else 1


if __name__ == '__main__':
    sys.exit(main())
