"""What the scripts that replay recorded matches share."""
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
