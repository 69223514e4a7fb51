"""What the scripts that replay recorded matches share."""
import glob
import os
import re


def protocol_version(path):
    """The protocol a trace was recorded with, as far as its messages tell: 5 or 6 for the
    long view "(see" (5 when the init reply names no side), 7 for the short view with
    positional parameters, 8 with named ones, 13 with kick marks in the view."""
    named = marks = False
    sided = True
    with open(path, errors='replace') as f:
        for line in f:
            if ' T (init ok)' in line:
                sided = False
            elif ' T (see ' in line:
                return 6 if sided else 5
            elif ' T (player_type (id ' in line:
                named = True
            elif ' T (see_global ' in line and re.search(r' [kt]\)', line) and ' k)' in line:
                marks = True
                break
    return 13 if marks else (8 if named else 7)


def game_log_problem(path):
    """Why the game log at path cannot be read as the server's text log, or None.

    The (show ...) lines with each player's (s STAMINA EFFORT RECOVERY CAPACITY) are
    those of version 6 ("ULG6" on the first line)."""
    if not os.path.exists(path):
        return 'no game log %s' % path
    with open(path, 'rb') as f:
        head = f.readline(16).strip()
    if head != b'ULG6':
        return 'game log %s of an unknown version [%s]: only ULG6 is read' % (
            path, head.decode('latin-1', 'replace'))
    return None


TEAM_LINE = re.compile(r'^\(team \d+ (\S+) ')
SHOW = re.compile(r'^\(show (\d+) ')
PLAYERS = {side: re.compile(r'\(\(' + side + r' (\d+)\) (\d+) (0x[0-9a-f]+) [^(]*(?:\([^)]*\) )*?'
                             r'\(s ([-\d.e+]+) ([-\d.e+]+) ([-\d.e+]+) ([-\d.e+]+)\)') for side in 'lr'}
PLAYER = PLAYERS['l']
GOALIE, RED_CARD = 0x8, 0x80000
PARAM = re.compile(r'\((\w+) (-?[\d.]+(?:e[-+]?\d+)?)\)')


def game_log(path, side='l'):
    """The truth of one team ('l', the left one by default, or 'r') in a game log: {cycle: {unum: (type, stamina, effort, recovery,
    capacity, state)}} (of the cycle's last show: the one after a substitution made in it;
    state holds the server's flags, GOALIE and RED_CARD among them), and the numeric server
    parameters with 'team_l', the left team's name."""
    truth, params = {}, {}
    with open(path, errors='replace') as f:
        for line in f:
            if line.startswith('(server_param'):
                params.update((name, float(value)) for name, value in PARAM.findall(line))
                continue
            t = TEAM_LINE.match(line)
            if t:
                params['team_l'] = t.group(1)
                continue
            m = SHOW.match(line)
            if m:
                truth[int(m.group(1))] = {
                    int(p.group(1)): (int(p.group(2)),) + tuple(float(p.group(i)) for i in range(4, 8))
                    + (int(p.group(3), 16),) for p in PLAYERS[side].finditer(line)}
    return truth, params


def left_trace(run):
    """The left coach's trace in a run directory of the match runner, or None."""
    found = glob.glob(os.path.join(run, 'coach_l', '*-coachMAT.log')) + [os.path.join(run, 'coach_l.trace')]
    return next((t for t in found if os.path.exists(t)), None)
