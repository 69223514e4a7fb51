#!/usr/bin/env python3
"""How well the coach infers the opponents' hidden player types, on recorded matches.

    scripts/type-eval.py [--coach build/kestro_coach] [--inference classic,motion]
                         [--sides l,r] [--verbose] [--slow CYCLES] MATCH_DIR...

A MATCH_DIR holds both coaches' traces of one match: a run directory of the match
runner (coach_l.trace, coach_r.trace) or a recorded folder (KESTRO_base-coachMAT.log
and Opponent-coachMAT.log). For each side asked for, the coach replays that side's
trace offline with each inference; its "determined opponent U type = T" lines are
held against the truth: the typed "(change_player_type U T)" lines of the other
side's own trace, or, when a game log match.rcg is in the folder, the type the
server logged for that player after the change.

Each hidden-type notice "(change_player_type U)" is one changed opponent. It is
right when the first declaration for U after the notice (and before U's next
notice) names the true type, wrong when it names another, never when none came.
The latency is in game cycles from the notice's cycle to the declaration's;
--slow lists (on stderr) every change declared later than that many cycles.
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

from match_traces import protocol_version

TYPED = re.compile(r'^\d+ \d+ T \(change_player_type (\d+) (\d+)\)')
HIDDEN = re.compile(r'^(\d+) \d+ T \(change_player_type (\d+)\)')
SEE = re.compile(r'^\d+ \d+ T \(see_global (\d+) ')
INIT = re.compile(r'^\d+ \d+ T \(init ([lr]) ')
DECLARED = re.compile(r'^\[(\d+), (\d+)\] \S+ Coach: determined opponent (\d+) type = (\d+)')
TEAM = re.compile(r'\(p "([^"]+)" ')


def traces(folder):
    """The two traces of a match folder, left first, or None."""
    for left, right in (('coach_l.trace', 'coach_r.trace'),
                        ('KESTRO_base-coachMAT.log', 'Opponent-coachMAT.log')):
        lp, rp = os.path.join(folder, left), os.path.join(folder, right)
        if os.path.exists(lp) and os.path.exists(rp):
            return lp, rp
    return None


def read_notices(path):
    """Hidden-type notices in order: (cycle, stopped, unum); the team name and side."""
    notices, team, side = [], None, None
    cycle, stopped = -1, 0
    with open(path, errors='replace') as f:
        for line in f:
            m = SEE.match(line)
            if m:
                c = int(m.group(1))
                stopped = stopped + 1 if c == cycle else 0
                cycle = c
                continue
            m = HIDDEN.match(line)
            if m:
                notices.append((max(cycle, 0), stopped if cycle >= 0 else -1, int(m.group(2))))
                continue
            m = INIT.match(line)
            if m:
                side = m.group(1)
    with open(path, errors='replace') as f:
        for line in f:
            if side and ' T (see_global ' in line:
                names = TEAM.findall(line)
                if names:
                    team = names[0] if side == 'l' else names[-1]
                    break
    return notices, team, side


def read_typed(path):
    """The typed changes of a coach's own players, per uniform number, in order."""
    changes = {}
    with open(path, errors='replace') as f:
        for line in f:
            m = TYPED.match(line)
            if m:
                changes.setdefault(int(m.group(1)), []).append(int(m.group(2)))
    return changes


def replay(coach, trace, team, inference, version):
    """Declarations of one offline replay: (cycle, stopped, unum, type)."""
    tmp = tempfile.mkdtemp(prefix='type-eval-')
    try:
        shutil.copy(trace, os.path.join(tmp, team + '-coachMAT.log'))
        run = subprocess.run([coach, '--client_source_type', 'MAT', '--log_dir', tmp, '--team_name', team,
                              '--type_inference', inference, '--version', str(version)],
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, errors='replace')
        out = []
        for line in run.stdout.splitlines():
            m = DECLARED.match(line)
            if m:
                out.append(tuple(int(g) for g in m.groups()))
        return out
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def evaluate(notices, typed, declared):
    """One record per changed opponent: (unum, notice cycle, true, declared or None, latency or None)."""
    by_unum = {}
    for n in notices:
        by_unum.setdefault(n[2], []).append(n)
    records = []
    for unum, ns in by_unum.items():
        truths = typed.get(unum, [])
        for i, n in enumerate(ns):
            if i >= len(truths):
                continue  # the other side's trace lacks this change
            start = (n[0], n[1])
            end = (ns[i + 1][0], ns[i + 1][1]) if i + 1 < len(ns) else (1 << 60, 0)
            if end <= start:
                continue  # changed again before the next view: superseded
            hit = next((d for d in declared if d[2] == unum and start < (d[0], d[1]) <= end), None)
            if hit is None:
                records.append((unum, n[0], truths[i], None, None))
            else:
                records.append((unum, n[0], truths[i], hit[3], hit[0] - n[0]))
    return records


def summary(records):
    right = sum(1 for r in records if r[3] is not None and r[3] == r[2])
    wrong = sum(1 for r in records if r[3] is not None and r[3] != r[2])
    never = sum(1 for r in records if r[3] is None)
    lat = sorted(r[4] for r in records if r[4] is not None)
    if lat:
        p90 = lat[min(len(lat) - 1, int(0.9 * len(lat) + 0.999999) - 1)]
        figures = (statistics.median(lat), p90, lat[-1])
    else:
        figures = ('-', '-', '-')
    return len(records), right, wrong, never, figures


def row(name, s):
    n, right, wrong, never, (med, p90, mx) = s
    med = ('%g' % med) if med != '-' else med
    return '| %s | %d | %d | %d | %d | %s | %s | %s |' % (name, n, right, wrong, never, med, p90, mx)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--coach', default=os.path.join(os.path.dirname(__file__), '..', 'build', 'kestro_coach'))
    ap.add_argument('--inference', default='classic,motion')
    ap.add_argument('--sides', default='l,r', help='whose coach analyses: l, r or both')
    ap.add_argument('--verbose', action='store_true', help='list every wrong and never-declared change')
    ap.add_argument('--slow', type=int, default=None, metavar='CYCLES',
                    help='list every change declared later than CYCLES after its notice')
    ap.add_argument('folders', nargs='+')
    args = ap.parse_args()

    inferences = args.inference.split(',')
    overall = {inf: [] for inf in inferences}
    print('| match | inference | changed | right | wrong | never | median | p90 | max |')
    print('|---|---|---|---|---|---|---|---|---|')
    for folder in args.folders:
        pair = traces(folder)
        if not pair:
            print('%s: no pair of traces' % folder, file=sys.stderr)
            continue
        for side in args.sides.split(','):
            ours, theirs = (pair[0], pair[1]) if side == 'l' else (pair[1], pair[0])
            notices, team, _ = read_notices(ours)
            if not team:
                print('%s: no team name in %s' % (folder, ours), file=sys.stderr)
                continue
            typed = read_typed(theirs)
            version = protocol_version(ours)
            for inf in inferences:
                records = evaluate(notices, typed, replay(args.coach, ours, team, inf, version))
                overall[inf].extend(records)
                name = '%s %s' % (os.path.basename(os.path.normpath(folder)), side)
                print(row(name + ' | ' + inf, summary(records)))
                if args.verbose:
                    for r in records:
                        if r[3] is None or r[3] != r[2]:
                            print('    opponent %d changed at %d: true %d, declared %s'
                                  % (r[0], r[1], r[2], r[3]), file=sys.stderr)
                if args.slow is not None:
                    for r in records:
                        if r[4] is not None and r[4] > args.slow:
                            print('    %s %s: opponent %d changed at %d, declared %d cycles later'
                                  % (name, inf, r[0], r[1], r[4]), file=sys.stderr)
    for inf in inferences:
        print(row('all | ' + inf, summary(overall[inf])))


if __name__ == '__main__':
    main()
