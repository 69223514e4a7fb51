#!/usr/bin/env python3
"""How well the coach's fatigue model follows the truth of the server's game log.

    scripts/fatigue-eval.py [--coach build/kestro_coach] [--told N] [--type_inference I] RUN_DIR...

A RUN_DIR is a run of the match runner with a game log (match.rcg, written with
--game-log) and the left coach's trace (coach_l.trace, or coach_l/KESTRO_base-coachMAT.log).
The coach replays the trace with --report; the estimates of report.json ("fatigue":
{"UNUM": [[CYCLE, STAMINA, RECOVERY, CAPACITY], ...]}) are held against the game log's
(s STAMINA EFFORT RECOVERY CAPACITY) of the same player and cycle. Cycles whose step held
a recovery (the kick-off of a half) or a substitution of that player are left aside.
Prints per match and over all: samples, mean and largest stamina error (% of stamina_max),
largest recovery error, largest capacity error (% of stamina_capacity); the spent stretches
(true stamina below 1500 for at least 100 cycles) whose estimate fell below 2500 within 100
cycles of their start, and the share of the rest of those stretches it stayed below; the
share of samples of truly fresh players (above 5000) estimated below 2500; and how many of
the substitutions for fatigue that the coach made live (its standard output, coach_l.out)
replaced one of the two most tired field players by the game log (ranked by the
substitution policy's cost of the true state).

--opponents holds the estimates of the opponents (report.json's "opponent_fatigue")
against the right team's truth instead (the left coach's opponents); no substitutions then.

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

from match_traces import GOALIE, RED_CARD, game_log, game_log_problem, left_trace, protocol_version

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


def estimates(coach, trace, truth=None, params=None, every=0, key='fatigue', options=()):
    tmp = tempfile.mkdtemp(prefix='fatigue-eval-')
    try:
        if every > 0:
            path = os.path.join(tmp, 'told.log')
            told(trace, path, truth, params, every)
            trace = path
        subprocess.run([coach, '--replay', trace, '--version', str(protocol_version(trace)), '--log_dir', tmp,
                        '--report', tmp + '/report'] + list(options),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(os.path.join(tmp, 'report', 'report.json')) as f:
            return json.load(f).get(key, {})
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


SPENT, FOUND, FRESH = 1500.0, 2500.0, 5000.0  # stamina: truly spent, estimated spent, truly fresh
STRETCH, WITHIN = 100, 100  # cycles a spent stretch lasts at least; cycles to find it in
TIRED = re.compile(r' change player (\d+) to type \d+ at \[(\d+), \d+\] \(tired')


def spent_stretches(truth, unum, last_cycle):
    """The stretches [first, last] in which the player's true stamina stays below SPENT for
    at least STRETCH cycles."""
    stretches, first = [], None
    for cycle in range(0, last_cycle + 2):
        state = truth.get(cycle, {}).get(unum)
        low = state is not None and state[1] < SPENT
        if low and first is None:
            first = cycle
        elif not low and first is not None:
            if cycle - first >= STRETCH:
                stretches.append((first, cycle - 1))
            first = None
    return stretches


def tiredness(state, params, cycle):
    """How tired a player is by the game log: the substitution policy's cost, taken of the
    true stamina, effort, recovery and capacity."""
    _, stamina, effort, recovery, capacity, _ = state
    types = params.get('types', {})
    clamp = lambda v: min(1.0, max(0.0, v))
    stamina_max, recover_min = params.get('stamina_max', 8000.0), params.get('recover_min', 0.5)
    effort_max, effort_min = types.get(state[0], (1.0, 0.6))
    half = round(params.get('half_time', 300) * 1000 / params.get('simulator_step', 100))
    start, end = (cycle // half) * half, (cycle // half + 1) * half
    cap_max = params.get('stamina_capacity', 130600.0)
    pace = (cap_max - capacity) / max(1, cycle - start)
    need = pace * (end - cycle)
    shortfall = clamp(1.0 - capacity / need) if cap_max > 0 and need > 0 else 0.0
    return clamp(0.35 * shortfall + 0.25 * clamp((1.0 - recovery) / (1.0 - recover_min))
                 + 0.25 * (clamp((effort_max - effort) / (effort_max - effort_min)) if effort_max > effort_min else 0)
                 + 0.15 * clamp(1.0 - stamina / stamina_max))


def type_efforts(rcg):
    """{type id: (effort_max, effort_min)} from the game log's player types."""
    found = {}
    with open(rcg, errors='replace') as f:
        for line in f:
            if line.startswith('(player_type '):
                values = dict(re.findall(r'\((\w+) (-?[\d.]+(?:e[-+]?\d+)?)\)', line))
                found[int(values['id'])] = (float(values['effort_max']), float(values['effort_min']))
            elif line.startswith('(show '):
                break
    return found


def fatigue_substitutions(run):
    """(cycle, unum) of every change the coach made live for fatigue, from its standard
    output (coach_l.out): "change player U to type T at [C, S] (tired: ...)"."""
    path = os.path.join(run, 'coach_l.out')
    if not os.path.exists(path):
        return []
    with open(path, errors='replace') as f:
        return [(int(m.group(2)), int(m.group(1))) for m in map(TIRED.search, f) if m]


def score(fatigue, truth, params, name, verbose=False):
    """The estimates (report.json's {"UNUM": [[CYCLE, STAMINA, RECOVERY, CAPACITY], ...]})
    against the truth of the game log: samples, errors, spent stretches found and kept, fresh
    players taken for spent. Substitutions are counted by the caller."""
    stamina_max = params.get('stamina_max', 8000.0)
    capacity_max = params.get('stamina_capacity', 130600.0)
    r = dict(name=name, n=0, err=0.0, err_max=0.0, rec_max=0.0, cap_max=0.0,
             stretches=0, found=0, kept=0, rest=0, fresh=0, fresh_low=0, subs=0, subs_right=0)
    last_cycle = max(truth) if truth else 0
    for unum, samples in fatigue.items():
        u = int(unum)
        estimate = {}
        for cycle, stamina, recovery, capacity in samples:
            estimate[cycle] = stamina
            now, before = truth.get(cycle, {}).get(u), truth.get(cycle - 1, {}).get(u)
            if not now or not before:
                continue
            # A recovery or a substitution between C-1 and C: left aside.
            if now[0] != before[0] or (now[4] > before[4] + 1e-6) or now[3] > before[3] + 1e-9:
                continue
            r['n'] += 1
            error = abs(stamina - now[1]) / stamina_max
            r['err'] += error
            r['err_max'] = max(r['err_max'], error)
            r['rec_max'] = max(r['rec_max'], abs(recovery - now[3]))
            if capacity_max > 0:
                r['cap_max'] = max(r['cap_max'], abs(capacity - now[4]) / capacity_max)
            if now[1] > FRESH:
                r['fresh'] += 1
                r['fresh_low'] += stamina < FOUND
        for first, last in spent_stretches(truth, u, last_cycle):
            r['stretches'] += 1
            found = next((c for c in sorted(estimate) if first <= c <= first + WITHIN and estimate[c] < FOUND), None)
            if found is None:
                if verbose:
                    print('  %s: player %d spent %d..%d not found' % (r['name'], u, first, last), file=sys.stderr)
                continue
            r['found'] += 1
            rest = [c for c in estimate if found < c <= last]
            r['rest'] += len(rest)
            r['kept'] += sum(estimate[c] < FOUND for c in rest)
    return r


def evaluate(run, args):
    rcg, trace = os.path.join(run, 'match.rcg'), left_trace(run)
    truth, params = game_log(rcg, 'r' if args.opponents else 'l')
    params['types'] = type_efforts(rcg)
    fatigue = estimates(args.coach, trace, truth, params, 0 if args.opponents else args.told,
                        'opponent_fatigue' if args.opponents else 'fatigue',
                        ['--type_inference', args.type_inference] if args.type_inference else [])
    r = score(fatigue, truth, params, os.path.basename(os.path.normpath(run)), args.verbose)
    for cycle, unum in ([] if args.opponents else fatigue_substitutions(run)):
        # The players as the change found them: the game log's last show of a cycle is the
        # one after the changes made in it.
        players = {u: s for u, s in truth.get(cycle - 1, {}).items() if not s[5] & (GOALIE | RED_CARD) and s[5] & 1}
        ranked = sorted(players, key=lambda u: -tiredness(players[u], params, cycle))
        r['subs'] += 1
        r['subs_right'] += unum in ranked[:2]
        if args.verbose:
            print('  %s: %d replaced %d; most tired by the game log %s' % (r['name'], cycle, unum, ranked[:3]),
                  file=sys.stderr)
    return r


def pct(a, b):
    return '%.1f %%' % (100.0 * a / b) if b else '-'


def row(r):
    return '| %s | %d | %s | %.2f %% | %.3f | %.2f %% | %d / %d | %s | %s | %d / %d |' % (
        r['name'], r['n'], pct(r['err'], r['n']), 100 * r['err_max'], r['rec_max'], 100 * r['cap_max'],
        r['found'], r['stretches'], pct(r['kept'], r['rest']), pct(r['fresh_low'], r['fresh']),
        r['subs_right'], r['subs'])


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--coach', default=os.path.join(os.path.dirname(__file__), '..', 'build', 'kestro_coach'))
    ap.add_argument('--told', type=int, default=0, metavar='N',
                    help='each own player says his stamina and recovery every N cycles (from the game log)')
    ap.add_argument('--verbose', action='store_true', help='list the stretches missed and each substitution')
    ap.add_argument('--opponents', action='store_true', help="the opponents' estimates against the right team")
    ap.add_argument('--type_inference', choices=('classic', 'motion'),
                    help="the replay's type inference (by default the trace header's, when the header is "
                         "this program's, else the coach's default)")
    ap.add_argument('runs', nargs='+')
    args = ap.parse_args()
    print('| match | samples | stamina error mean | stamina error max | recovery error max | capacity error max '
          '| spent stretches found | kept below | fresh taken for spent | substitutions of the two most tired |')
    print('|---|---|---|---|---|---|---|---|---|---|')
    total = None
    for run in args.runs:
        problem = game_log_problem(os.path.join(run, 'match.rcg')) or (None if left_trace(run) else 'no left coach trace')
        if problem:
            print('%s: %s; left aside' % (run, problem), file=sys.stderr)
            continue
        r = evaluate(run, args)
        print(row(r))
        if total is None:
            total = dict(r, name='all', err_max=0.0, rec_max=0.0, cap_max=0.0, worst=0.0)
            for k in ('n', 'err', 'stretches', 'found', 'kept', 'rest', 'fresh', 'fresh_low', 'subs', 'subs_right'):
                total[k] = 0
        for k in ('n', 'err', 'stretches', 'found', 'kept', 'rest', 'fresh', 'fresh_low', 'subs', 'subs_right'):
            total[k] += r[k]
        for k in ('err_max', 'rec_max', 'cap_max'):
            total[k] = max(total[k], r[k])
        total['worst'] = max(total['worst'], r['err'] / r['n'] if r['n'] else 0.0)
    if total:
        print(row(total))
        print('worst match mean stamina error: %.2f %%' % (100 * total['worst']))


if __name__ == '__main__':
    main()
