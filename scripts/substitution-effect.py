#!/usr/bin/env python3
"""What substitutions did for a team, from the server's game log of real matches.

    scripts/substitution-effect.py RUN_DIR...

A RUN_DIR is a run of the match runner with a game log (match.rcg, --game-log) and the
left coach's trace (coach_l/TEAM-coachMAT.log or coach_l.trace). For the left team, from
the game log's truth: the mean stamina (% of stamina_max) and recovery of its field players
over the last third of each normal half; from the trace: the type changes it asked for after
kick-off, the ones the server acknowledged, and every warning or error the server sent.
Run the same seeds with and without a policy to hold them side by side.
"""
import argparse
import os
import re
import sys

from match_traces import game_log, game_log_problem, left_trace

ASKED = re.compile(r'^(\d+) \d+ S \(change_player_type (\d+) (\d+)\)')
ACKED = re.compile(r'^(\d+) \d+ T \(ok change_player_type (\d+) (\d+)\)')
REPLY = re.compile(r'^\d+ \d+ T \((warning|error) ([^)]*)\)')


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('runs', nargs='+')
    args = ap.parse_args()
    print('| match | substitutions asked / acknowledged | server warnings / errors '
          '| stamina, last third of each half | recovery, last third of each half |')
    print('|---|---|---|---|---|')
    for run in args.runs:
        rcg, trace = os.path.join(run, 'match.rcg'), left_trace(run)
        problem = game_log_problem(rcg) or (None if trace else 'no left coach trace')
        if problem:
            print('%s: %s; left aside' % (run, problem), file=sys.stderr)
            continue
        truth, params = game_log(rcg)
        half = round(params.get('half_time', 300) * 1000 / params.get('simulator_step', 100))
        halves = int(params.get('nr_normal_halfs', 2))
        stamina_max = params.get('stamina_max', 8000.0)
        stamina, recovery = [[] for _ in range(halves)], [[] for _ in range(halves)]
        for h in range(halves):
            for c in range((h + 1) * half - half // 3, (h + 1) * half):
                for unum, (_, s, _, r, _, _) in truth.get(c, {}).items():
                    if unum != 1:  # field players
                        stamina[h].append(s / stamina_max)
                        recovery[h].append(r)
        asked = acked = warnings = errors = 0
        with open(trace, errors='replace') as f:
            for line in f:
                m = ASKED.match(line)
                if m and int(m.group(1)) > 0:
                    asked += 1
                m = ACKED.match(line)
                if m and int(m.group(1)) > 0:
                    acked += 1
                m = REPLY.match(line)
                if m:
                    warnings += m.group(1) == 'warning'
                    errors += m.group(1) == 'error'
        mean = lambda values: sum(values) / max(1, len(values))
        print('| %s | %d / %d | %d / %d | %s | %s |' % (
            os.path.basename(os.path.normpath(run)), asked, acked, warnings, errors,
            ', '.join('%.1f %%' % (100 * mean(v)) for v in stamina), ', '.join('%.3f' % mean(v) for v in recovery)))


if __name__ == '__main__':
    main()
