"""What the scripts that replay recorded matches share."""
import os
import re


def protocol_version(path):
    """The protocol a trace was recorded with, as far as its messages tell."""
    named = marks = False
    with open(path, errors='replace') as f:
        for line in f:
            if ' T (player_type (id ' in line:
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
