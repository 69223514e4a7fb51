#!/usr/bin/env python3
"""How well the coach's fatigue model follows the truth of the server's game log.

    scripts/fatigue-eval.py [--coach build/kestro_coach] [--told N] RUN_DIR...

A RUN_DIR is a run of the match runner with a game log (match.rcg, written with
--game-log) and the left coach's trace (coach_l.trace, or coach_l/KESTRO_base-coachMAT.log).
The coach replays the trace with --report; the estimates of report.json ("fatigue":
{"UNUM": [[CYCLE, STAMINA, RECOVERY, CAPACITY], ...]}) are held against the game log's
(s STAMINA EFFORT RECOVERY CAPACITY) of the same player and cycle. Cycles whose step held
a recovery (the kick-off of a half) or a substitution of that player are left aside.
Prints per match: samples, mean and largest stamina error (% of stamina_max), largest
recovery error, largest capacity error (% of stamina_capacity).

--told N asks what the estimates would be if each own player said his stamina and
recovery every N cycles (items "s" and "r", one character each, as the coach decodes
them): the replayed trace gets, after the view of each such cycle, a heard message made
from the game log's truth for that player and cycle (players take turns, one cycle apart).
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

from match_traces import game_log, game_log_problem, left_trace, protocol_version

CHARS = '0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ ().+-*/?<>_'
SEE = re.compile(r'^(\d+) (\d+) T \(see_global (\d+) ')


def told(trace, out_path, truth, params, every):
    """The trace with each own player saying his stamina and recovery every `every` cycles."""
    stamina_max = params.get('stamina_max', 8000.0)
    recover_min = params.get('recover_min', 0.5)
    team = None
    with open(trace, errors='replace') as f, open(out_path, 'w') as out:
        for line in f:
            out.write(line)
            m = SEE.match(line)
            if not m or m.group(2) != '262144':
                continue
            team = team or params.get('team_l', 'KESTRO_base')
            cycle = int(m.group(3))
            for unum, state in truth.get(cycle, {}).items():
                if (cycle - unum) % every != 0:
                    continue
                s = CHARS[round(min(1.0, max(0.0, state[1] / stamina_max)) * (len(CHARS) - 1))]
                r = CHARS[round(min(1.0, max(0.0, (state[3] - recover_min) / (1.0 - recover_min))) * (len(CHARS) - 1))]
                out.write('%d 262144 T (hear %d (p "%s" %d) "s%sr%s")\n' % (cycle, cycle, team, unum, s, r))


def estimates(coach, trace, truth=None, params=None, every=0):
    tmp = tempfile.mkdtemp(prefix='fatigue-eval-')
    try:
        if every > 0:
            path = os.path.join(tmp, 'told.log')
            told(trace, path, truth, params, every)
            trace = path
        subprocess.run([coach, '--replay', trace, '--version', str(protocol_version(trace)), '--log_dir', tmp,
                        '--report', tmp + '/report'],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(os.path.join(tmp, 'report', 'report.json')) as f:
            return json.load(f).get('fatigue', {})
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--coach', default=os.path.join(os.path.dirname(__file__), '..', 'build', 'kestro_coach'))
    ap.add_argument('--told', type=int, default=0, metavar='N',
                    help='each own player says his stamina and recovery every N cycles (from the game log)')
    ap.add_argument('runs', nargs='+')
    args = ap.parse_args()
    print('| match | samples | stamina error mean | stamina error max | recovery error max | capacity error max |')
    print('|---|---|---|---|---|---|')
    for run in args.runs:
        rcg = os.path.join(run, 'match.rcg')
        trace = left_trace(run)
        problem = game_log_problem(rcg) or (None if trace else 'no left coach trace')
        if problem:
            print('%s: %s; left aside' % (run, problem), file=sys.stderr)
            continue
        truth, params = game_log(rcg)
        stamina_max = params.get('stamina_max', 8000.0)
        capacity_max = params.get('stamina_capacity', 130600.0)
        fatigue = estimates(args.coach, trace, truth, params, args.told)
        errors, rec_max, cap_max, n = [], 0.0, 0.0, 0
        for unum, samples in fatigue.items():
            u = int(unum)
            for cycle, stamina, recovery, capacity in samples:
                now, before = truth.get(cycle, {}).get(u), truth.get(cycle - 1, {}).get(u)
                if not now or not before:
                    continue
                # A recovery or a substitution between C-1 and C: left aside.
                if now[0] != before[0] or (now[4] > before[4] + 1e-6) or now[3] > before[3] + 1e-9:
                    continue
                n += 1
                errors.append(abs(stamina - now[1]) / stamina_max)
                rec_max = max(rec_max, abs(recovery - now[3]))
                if capacity_max > 0:
                    cap_max = max(cap_max, abs(capacity - now[4]) / capacity_max)
        if not errors:
            print('| %s | 0 | | | | |' % os.path.basename(os.path.normpath(run)))
            continue
        print('| %s | %d | %.2f %% | %.2f %% | %.3f | %.2f %% |' % (
            os.path.basename(os.path.normpath(run)), n, 100 * sum(errors) / len(errors), 100 * max(errors),
            rec_max, 100 * cap_max))


if __name__ == '__main__':
    main()
