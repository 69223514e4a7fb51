#!/usr/bin/env python3
"""Score the coach's estimates of the opponents against the truth of harness matches.

    scripts/opponent-eval.py RUN_DIR... [--estimates FILE --side l|r [--decisions FILE]]
                             [--harness DIR] [--json]

Truth: RUN_DIR/summary.json (options.formation, options.switch) and the spots of the harness's
team.py FORMATIONS (the harness that played the match, from summary.json's argv, or --harness).
Play-on cycles are counted from RUN_DIR/match.rcg (every cycle counts when it is missing).

Estimates of side S (the team being estimated), in the first found of:
  --estimates FILE (with --side S, one RUN_DIR only), the formation_replay driver's output;
  RUN_DIR/opponent_formation_S.json (the same form);
  RUN_DIR/coach_X/report.json's (or coach_X/report/report.json's) "opponent_formation", X
  the other side.

The coach's decision lines ("[CYCLE, STOPPED] TEAM Coach: opponent formation 4-4-2", at the
exact cycle it tells the formation), those of the estimates scored: with --estimates FILE,
--decisions FILE; with RUN_DIR/opponent_formation_S.json, RUN_DIR/opponent_formation_S.decisions;
with the coach's report, its standard output RUN_DIR/coach_X.out. With them, the switches and the false changes are scored at the cycles
the coach told them; without, from the entries (which are 50 cycles apart: a switch is then
scored up to 49 cycles late, and a wrong shape told and left between two entries is missed).
The JSON has both.

Stamina figures, per match and side, when the coach's report has "opponent_fatigue": the mean
stamina error (share of stamina_max; steps with a recovery or a substitution left aside) and
the spent stretches found, against the game log's truth, as scripts/fatigue-eval.py counts
them.

A player the game log shows sent off (the server's red card flag) leaves the truth from that cycle
on: the shape without him (his line one player fewer), no switch; entries count again 300 play-on
cycles after it.

Formation figures, per match and side, over the estimate entries (one per 50 cycles):
  lines    share of settled entries (300 play-on cycles or more into a formation period)
           whose lines are right ("4-2-3-1", from the team's own goal outward)
  roles    share of settled player roles right (goalie, defender, midfielder, forward)
  home     home-spot error, median and 90th percentile (m), settled entries
  switch   cycles from each switch to the first decision (or entry) with the new lines
           ('never' if none)
  false    changes of lines, in the decisions (or entries), that do not land on the truth,
           or that leave it, after the first settled entry of the match
and, over all: the switches recognised later than 400 cycles (or never), the false changes
within 1,000 cycles after a switch (wrong shapes on the way to its shape; the others are of a
team keeping its shape), and the sides that meet both targets (every switch within 400 cycles,
no false change).
"""
import argparse
import gzip
import importlib.util
import json
import math
import os
import re
import sys

SETTLE = 300  # play-on cycles into a formation period before an entry counts
NEAR_SWITCH = 1000  # cycles after a switch in which a false change is one on the way to its shape
TARGET_LATENCY = 400  # a switch recognised later than this misses the target


# ---------- truth ----------

def load_formations(harness_dir):
    path = os.path.join(harness_dir, 'team.py')
    spec = importlib.util.spec_from_file_location('harness_team_%d' % abs(hash(path)), path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module.FORMATIONS


def truth_shape(formations, name, side, removed=()):
    """Lines text, role per unum and home spot per unum (field coordinates) of formation NAME,
    without the players REMOVED (sent off): their lines hold one player fewer, a line left
    empty goes."""
    spots = formations[name]
    sign = 1.0 if side == 'l' else -1.0
    home = {u: (sign * x, sign * y) for u, (x, y) in spots.items() if u not in removed}
    counts = [int(c) for c in name]
    field = sorted((u for u in spots if u != 1), key=lambda u: spots[u][0])
    if sum(counts) != len(field):
        raise ValueError('formation %s: the lines do not add up to its %d field players' % (name, len(field)))
    roles = {} if 1 in removed else {1: 'goalie'}
    kept = []
    k = 0
    for i, c in enumerate(counts):
        role = 'defender' if i == 0 else 'forward' if i == len(counts) - 1 else 'midfielder'
        left = [u for u in field[k:k + c] if u not in removed]
        for u in left:
            roles[u] = role
        if left:
            kept.append(len(left))
        k += c
    return '-'.join(str(c) for c in kept), roles, home


def periods(options, side):
    """[(first cycle, formation name)] of one side, in order."""
    out = [(0, options['formation'][side])]
    switch = (options.get('switch') or {}).get(side) or ''
    for part in filter(None, switch.split(',')):
        cycle, name = part.split(':')
        out.append((int(cycle), name))
    return sorted(out)


def truth_shapes(formations, options, side, sent_off):
    """[(first cycle, lines, roles, home, switch)] of one side in order: a shape at each switch
    (switch True) and at each player sent off (False: the shape without him, no switch)."""
    events = [(start, 0, name) for start, name in periods(options, side)]
    events += [(cycle, 1, unum) for (s, unum), cycle in sent_off.items() if s == side]
    shapes = []
    name, removed = None, set()
    for cycle, kind, what in sorted(events):
        if kind == 0:
            name = what
        else:
            removed.add(what)
        lines, roles, home = truth_shape(formations, name, side, removed)
        shapes.append((cycle, lines, roles, home, kind == 0 and bool(shapes)))
    return shapes


RED_CARD = 0x80000  # the server's player state flag of a player sent off


def send_offs(rcg):
    """{(side, unum): the first cycle the game log shows him sent off}."""
    out = {}
    if not rcg or not os.path.exists(rcg):
        return out
    show = re.compile(r'^\(show (\d+) ')
    player = re.compile(r'\(\(([lr]) (\d+)\) \d+ (0x[0-9a-fA-F]+|\d+) ')
    with open(rcg, errors='replace') as f:
        for line in f:
            m = show.match(line)
            if not m:
                continue
            for side, unum, flags in player.findall(line):
                key = (side, int(unum))
                if key not in out and int(flags, 0) & RED_CARD:
                    out[key] = int(m.group(1))
    return out


class PlayOn:
    """Counts play-on cycles between two cycles, from the game log's playmode lines."""

    def __init__(self, rcg):
        self.changes = []
        if rcg and os.path.exists(rcg):
            pattern = re.compile(r'^\(playmode (\d+) (\w+)\)')
            with open(rcg, errors='replace') as f:
                for line in f:
                    m = pattern.match(line)
                    if m:
                        self.changes.append((int(m.group(1)), m.group(2) == 'play_on'))

    def count(self, first, last):
        if not self.changes:
            return max(0, last - first)
        n, on, at = 0, False, 0
        for cycle, mode_on in self.changes + [(10 ** 9, False)]:
            lo, hi = max(at, first), min(cycle, last)
            if on and hi > lo:
                n += hi - lo
            at, on = cycle, mode_on
        return n


# ---------- estimates ----------

def load_estimates(run, side, explicit):
    if explicit:
        with open(explicit) as f:
            return json.load(f), explicit
    own = os.path.join(run, 'opponent_formation_%s.json' % side)
    if os.path.exists(own):
        with open(own) as f:
            return json.load(f), own
    report = coach_report(run, side)
    if report:
        with open(report) as f:
            entries = json.load(f).get('opponent_formation')
        if entries is not None:
            return entries, report
    return None, None


DECISION = re.compile(r'^\[(\d+), \d+\] .*? Coach: opponent formation (\S+)\s*$')


def load_decisions(run, side, explicit_estimates, explicit, estimates_source):
    """[{'cycle', 'lines'}] told about side by whatever made the estimates (estimates_source, as
    load_estimates found it), or None when it left no decision lines."""
    if explicit_estimates:
        path = explicit
    elif estimates_source == os.path.join(run, 'opponent_formation_%s.json' % side):
        path = os.path.join(run, 'opponent_formation_%s.decisions' % side)  # a replay's
    else:
        path = os.path.join(run, 'coach_%s.out' % ('r' if side == 'l' else 'l'))  # the coach's
    if not path or not os.path.exists(path):
        return None
    decisions = []
    with open(path, errors='replace') as f:
        for line in f:
            m = DECISION.match(line)
            if m:
                decisions.append({'cycle': int(m.group(1)), 'lines': m.group(2)})
    return decisions


def coach_report(run, side):
    """The report.json of the coach playing against side, or None."""
    other = 'r' if side == 'l' else 'l'
    return next((r for r in (os.path.join(run, 'coach_%s' % other, 'report.json'),
                             os.path.join(run, 'coach_%s' % other, 'report', 'report.json'))
                 if os.path.exists(r)), None)


def percentile(values, q):
    if not values:
        return None
    v = sorted(values)
    pos = (len(v) - 1) * q
    lo = int(math.floor(pos))
    hi = min(lo + 1, len(v) - 1)
    return v[lo] + (v[hi] - v[lo]) * (pos - lo)


def formation_scores(entries, shapes, play_on, decisions=None):
    """shapes: [(first cycle, lines, roles, home, switch)] in order; decisions: the coach's
    decision lines, or None."""
    def shape_at(cycle):
        current = shapes[0]
        for s in shapes:
            if cycle >= s[0]:
                current = s
        return current

    settled = lines_ok = roles_n = roles_ok = 0
    errors = []
    first_settled = None
    for e in entries:
        start, lines, roles, home, _ = shape_at(e['cycle'])
        if play_on.count(start, e['cycle']) < SETTLE:
            continue
        if first_settled is None:
            first_settled = e['cycle']
        settled += 1
        lines_ok += e['lines'] == lines
        players = e.get('players', {})
        for unum, role in roles.items():
            p = players.get(str(unum))
            roles_n += 1
            roles_ok += bool(p) and p['role'] == role
            if p:
                hx, hy = home[unum]
                errors.append(math.hypot(p['home'][0] - hx, p['home'][1] - hy))

    latencies, false_changes, false_near_switch = changes_scores(entries, shapes, shape_at, first_settled)
    told = {}
    if decisions is not None:
        told = dict(zip(('switch_latency_entries', 'false_changes_entries', 'false_changes_near_switch_entries'),
                        (latencies, false_changes, false_near_switch)))
        latencies, false_changes, false_near_switch = changes_scores(decisions, shapes, shape_at, first_settled)
    return {
        'entries': len(entries), 'settled': settled,
        'lines_right': lines_ok / settled if settled else None,
        'roles_right': roles_ok / roles_n if roles_n else None,
        'home_median': percentile(errors, 0.5), 'home_p90': percentile(errors, 0.9),
        'switch_latency': latencies, 'false_changes': false_changes,
        'false_changes_near_switch': false_near_switch,
        'scored_on': 'decisions' if decisions is not None else 'entries', **told,
        '_counts': (settled, lines_ok, roles_n, roles_ok, errors),
    }


def changes_scores(told, shapes, shape_at, first_settled):
    """Switch latencies, false changes and those near a switch, over told: entries or decisions,
    [{'cycle', 'lines'}] in order of cycle."""
    latencies = []
    for i in range(1, len(shapes)):
        s, s_prev = shapes[i], shapes[i - 1]
        if not s[4]:
            continue  # a player sent off: no switch
        if s[1] == s_prev[1]:
            latencies.append('same lines')
            continue
        # recognised when the lines told have the switch's shape, or that shape without a
        # player sent off after it (before the next switch); lines told before the switch and
        # still standing at it count from the switch
        end = next((t[0] for t in shapes[i + 1:] if t[4]), None)
        standing = [dict(e, cycle=s[0]) for e in told if e['cycle'] < s[0]][-1:]
        hit = next((e['cycle'] for e in standing + [e for e in told if e['cycle'] >= s[0]]
                    if (end is None or e['cycle'] < end) and e['lines'] == shape_at(e['cycle'])[1]), None)
        latencies.append(hit - s[0] if hit is not None else 'never')

    false_changes = false_near_switch = 0
    if first_settled is not None:
        for prev, e in zip(told, told[1:]):
            if e['cycle'] <= first_settled or e['lines'] == prev['lines']:
                continue
            truth = shape_at(e['cycle'])[1]
            if e['lines'] != truth or prev['lines'] == truth:
                false_changes += 1
                false_near_switch += any(s[4] and 0 < e['cycle'] - s[0] <= NEAR_SWITCH for s in shapes)
    return latencies, false_changes, false_near_switch


# ---------- opponents' stamina ----------

def fatigue_eval():
    """scripts/fatigue-eval.py as a module (its spent stretches and thresholds)."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'fatigue-eval.py')
    spec = importlib.util.spec_from_file_location('fatigue_eval', path)
    module = importlib.util.module_from_spec(spec)
    sys.path.insert(0, os.path.dirname(path))
    spec.loader.exec_module(module)
    return module


def stamina_scores(run, side):
    """The coach's "opponent_fatigue" (its report, the coach of the other side) against the
    game log's truth of side: samples, the sum of stamina errors (share of stamina_max),
    spent stretches and those found, as fatigue-eval.py counts them. None without both."""
    rcg = os.path.join(run, 'match.rcg')
    report = coach_report(run, side)
    if not report or not os.path.exists(rcg):
        return None
    with open(report) as f:
        fatigue = json.load(f).get('opponent_fatigue')
    if not fatigue:
        return None
    fe = fatigue_eval()
    truth, params = fe.game_log(rcg, side)
    r = fe.score(fatigue, truth, params, os.path.basename(os.path.normpath(run)))
    return {'stamina_samples': r['n'], 'stamina_error_sum': r['err'], 'spent': r['stretches'],
            'spent_found': r['found']}


# ---------- report ----------

def harness_of(summary, given):
    if given:
        return given
    argv = summary.get('argv') or []
    if argv:
        d = os.path.dirname(os.path.abspath(argv[0]))
        if os.path.exists(os.path.join(d, 'team.py')):
            return d
    return '/work/shared/harness'


def fmt(v, pattern='%.2f'):
    if v is None:
        return '-'
    return pattern % v


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('runs', nargs='+', metavar='RUN_DIR')
    ap.add_argument('--estimates', help="estimates file (the driver's JSON array); one RUN_DIR only")
    ap.add_argument('--side', choices=('l', 'r'), help='with --estimates: the side estimated')
    ap.add_argument('--decisions', help="with --estimates: the coach's decision lines (its output)")
    ap.add_argument('--harness', help='harness directory whose team.py has the formations')
    ap.add_argument('--json', action='store_true', help='print the figures as JSON')
    a = ap.parse_args()
    if a.estimates and (len(a.runs) != 1 or not a.side):
        ap.error('--estimates needs one RUN_DIR and --side')
    if a.decisions and not a.estimates:
        ap.error('--decisions goes with --estimates')

    rows = []
    for run in a.runs:
        with open(os.path.join(run, 'summary.json')) as f:
            summary = json.load(f)
        options = summary['options']
        formations = load_formations(harness_of(summary, a.harness))
        play_on = PlayOn(os.path.join(run, 'match.rcg'))
        sent_off = send_offs(os.path.join(run, 'match.rcg'))
        for side in ([a.side] if a.estimates else ['l', 'r']):
            entries, source = load_estimates(run, side, a.estimates)
            if entries is None:
                continue
            shapes = truth_shapes(formations, options, side, sent_off)
            decisions = load_decisions(run, side, a.estimates, a.decisions, source)
            row = formation_scores(entries, shapes, play_on, decisions)
            row.update({'run': run, 'side': side, 'source': source,
                        'truth': ' '.join('%s@%d' % (s[1], s[0]) for s in shapes)})
            row.update(stamina_scores(run, side) or {'stamina_samples': 0, 'stamina_error_sum': 0.0,
                                                      'spent': 0, 'spent_found': 0})
            rows.append(row)

    settled = lines_ok = roles_n = roles_ok = 0
    errors = []
    latencies = []
    false_changes = false_near_switch = clean = 0
    for r in rows:
        s, lo, rn, ro, er = r.pop('_counts')
        settled += s
        lines_ok += lo
        roles_n += rn
        roles_ok += ro
        errors += er
        latencies += [v for v in r['switch_latency'] if isinstance(v, int) or v == 'never']
        false_changes += r['false_changes']
        false_near_switch += r['false_changes_near_switch']
        clean += r['false_changes'] == 0 and all(
            v == 'same lines' or (isinstance(v, int) and v <= TARGET_LATENCY) for v in r['switch_latency'])
    late = [v for v in latencies if v == 'never' or v > TARGET_LATENCY]
    total = {'matches': len(rows), 'settled': settled,
             'lines_right': lines_ok / settled if settled else None,
             'roles_right': roles_ok / roles_n if roles_n else None,
             'home_median': percentile(errors, 0.5), 'home_p90': percentile(errors, 0.9),
             'switches': len(latencies),
             'switch_latency_max': max(latencies, key=lambda v: 10 ** 9 if v == 'never' else v)
             if latencies else None,
             'switches_late': len(late), 'switches_never': late.count('never'),
             'false_changes': false_changes, 'false_changes_near_switch': false_near_switch,
             'sides_clean': clean, 'sides_scored_on_decisions': sum(r['scored_on'] == 'decisions' for r in rows)}
    stamina_n = sum(r['stamina_samples'] for r in rows)
    total['stamina_error_mean'] = sum(r['stamina_error_sum'] for r in rows) / stamina_n if stamina_n else None
    total['spent'] = sum(r['spent'] for r in rows)
    total['spent_found'] = sum(r['spent_found'] for r in rows)

    def stamina(r):
        return (fmt(100.0 * r['stamina_error_sum'] / r['stamina_samples'], '%.1f%%') if r['stamina_samples'] else '-',
                '%d/%d' % (r['spent_found'], r['spent']) if r['stamina_samples'] else '-')

    if a.json:
        print(json.dumps({'matches': rows, 'total': total}, indent=1))
        return 0 if rows else 1
    print('%-22s %-4s %-26s %5s %6s %6s %6s %6s %-16s %5s %7s %7s' % (
        'run', 'side', 'truth', 'n', 'lines', 'roles', 'med', 'p90', 'switch', 'false', 'stamina', 'spent'))
    for r in rows:
        print('%-22s %-4s %-26s %5d %6s %6s %6s %6s %-16s %5d %7s %7s' % ((
            os.path.basename(os.path.normpath(r['run'])), r['side'], r['truth'], r['settled'],
            fmt(r['lines_right'], '%.3f'), fmt(r['roles_right'], '%.3f'),
            fmt(r['home_median']), fmt(r['home_p90']),
            ','.join(str(v) for v in r['switch_latency']) or '-', r['false_changes']) + stamina(r)))
    print('%-22s %-4s %-26s %5d %6s %6s %6s %6s %-16s %5d %7s %7s' % (
        'total (%d)' % len(rows), '', '', settled, fmt(total['lines_right'], '%.3f'),
        fmt(total['roles_right'], '%.3f'), fmt(total['home_median']), fmt(total['home_p90']),
        'max %s' % total['switch_latency_max'] if latencies else '-', false_changes,
        fmt(100.0 * total['stamina_error_mean'], '%.1f%%') if total['stamina_error_mean'] is not None else '-',
        '%d/%d' % (total['spent_found'], total['spent'])))
    print('switches %d, over %d cycles %d (never %d); false changes %d, %d of them within %d cycles after a '
          'switch; sides with every switch within %d and no false change: %d of %d (scored on the '
          'decision lines at %d of them)' % (
              len(latencies), TARGET_LATENCY, len(late), late.count('never'), false_changes, false_near_switch,
              NEAR_SWITCH, TARGET_LATENCY, clean, len(rows), total['sides_scored_on_decisions']))
    return 0 if rows else 1


if __name__ == '__main__':
    sys.exit(main())
