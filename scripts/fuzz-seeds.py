#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets (fuzz/corpus/<target>/) from
recorded server traces and the test data.

    scripts/fuzz-seeds.py [TRACES_DIR]     (default: ../shared/traces)

Each seed is small: a handful of real messages, cut from the recorded matches,
in the input layout the target expects (see the comment at the top of each
fuzz/fuzz_*.cpp). The corpora are written anew; the inputs of past findings and
seeds made by hand are kept apart, in fuzz/kept/<target>/, which this script
does not touch (scripts/fuzz.sh runs on both)."""

import os
import shutil
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TRACES = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "..", "shared", "traces")
DATA = os.path.join(ROOT, "tests", "data")
OUT = os.path.join(ROOT, "fuzz", "corpus")

V13 = bytes([12])  # first byte giving protocol version 13 (byte % 19 + 1)
V13_MOTION = bytes([31])  # version 13 with the motion type inference (byte / 19 odd)
V7 = bytes([6])
V6 = bytes([5])
V5 = bytes([4])
V8 = bytes([7])
V14 = bytes([13])
V19 = bytes([18])
V19_SUBS = bytes([56])  # version 19, classic, the substitution policy on (byte / 38 odd)


def trace_lines(path):
    """The messages of a trace, without the trace prefix and the [MAT] marks."""
    out = []
    with open(path, "rb") as f:
        for raw in f:
            parts = raw.rstrip(b"\n").split(b" ", 3)
            if len(parts) == 4 and not parts[3].startswith(b"[MAT]"):
                out.append(parts[3])
    return out


def raw_lines(path, start, count):
    with open(path, "rb") as f:
        lines = f.readlines()
    return b"".join(lines[start:start + count])


def write(target, name, data):
    d = os.path.join(OUT, target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


def main():
    if os.path.isdir(OUT):
        shutil.rmtree(OUT)
    full = trace_lines(os.path.join(TRACES, "match-v13-full", "KESTRO_base-coachMAT.log"))
    full_opp = trace_lines(os.path.join(TRACES, "match-v13-full", "Opponent-coachMAT.log"))
    v7 = trace_lines(os.path.join(TRACES, "match-v7-short", "KESTRO_base-coachMAT.log"))

    def first(lines, prefix):
        return next(l for l in lines if l.startswith(prefix))

    def window(lines, predicate, count):
        i = next(i for i, l in enumerate(lines) if predicate(l))
        return lines[i:i + count]

    # The agent: the handshake and the first cycles, the middle of a match,
    # type changes of the other side, protocol 7.
    write("fuzz_coach_agent", "v13-handshake", V13 + b"\n".join(full[:40]) + b"\n")
    write("fuzz_coach_agent", "v13-hear", V13 + b"\n".join(window(full, lambda l: l.startswith(b"(hear 200"), 30)) + b"\n")
    write("fuzz_coach_agent", "v13-changes", V13 + b"\n".join(window(full_opp, lambda l: l.startswith(b"(change_player_type"), 30)) + b"\n")
    write("fuzz_coach_agent", "v13-play", V13 + b"\n".join(l for l in full[:5] if not l.startswith(b"(server_param")) + b"\n"
          + b"\n".join(window(full, lambda l: l.startswith(b"(see_global 1000 "), 24)) + b"\n")
    write("fuzz_coach_agent", "v7-handshake", V7 + b"\n".join(v7[:40]) + b"\n")
    write("fuzz_coach_agent", "v13-motion", V13_MOTION + b"\n".join(l for l in full[:60] if not l.startswith(b"(see_global"))
          + b"\n" + b"\n".join(window(full, lambda l: l.startswith(b"(see_global 1 "), 30)) + b"\n")
    # The other protocol versions: the old view of 5, named parameters of 8
    # without allow_mult_default_type, fouls and cards of 14 and 19.
    v5 = trace_lines(os.path.join(TRACES, "match-v5", "KESTRO_base-coachMAT.log"))
    v8 = trace_lines(os.path.join(TRACES, "match-v8", "KESTRO_base-coachMAT.log"))
    v19 = trace_lines(os.path.join(TRACES, "match-v19-fouls", "KESTRO_base-coachMAT.log"))
    v14 = trace_lines(os.path.join(TRACES, "match-v19-fouls", "Opponent-coachMAT.log"))
    write("fuzz_coach_agent", "v5-handshake", V5 + b"\n".join(v5[:30]) + b"\n")
    write("fuzz_coach_agent", "v8-handshake", V8 + b"\n".join(v8[:40]) + b"\n")
    write("fuzz_coach_agent", "v19-handshake", V19 + b"\n".join(v19[:40]) + b"\n")
    fouled = [i for i, l in enumerate(v14) if l.startswith(b"(see_global") and b" f)" in l]
    if fouled:
        write("fuzz_coach_agent", "v14-fouls", V14 + b"\n".join(v14[:22] + v14[fouled[0] - 5:fouled[0] + 20]) + b"\n")
    booked = [i for i, l in enumerate(v19) if b"referee yellow_card" in l]
    if booked:
        write("fuzz_coach_agent", "v19-cards-substitutions",
              V19_SUBS + b"\n".join(v19[:40] + v19[booked[0] - 5:booked[0] + 25]) + b"\n")
    start = [b"(error no_such_team)", b"(init ok)", b"(ok team_names (team l KESTRO_base) (team r Opponent))",
             b"(init r ok)", b"(error illegal_client_version)", b"(hear 82 referee foul_charge_r)",
             b"(hear 82 referee yellow_card_r_9)", b"(hear 90 referee illegal_defense_l)"]
    write("fuzz_coach_agent", "start", V5 + b"\n".join(start) + b"\n")
    referee = [b"(hear 0 referee before_kick_off)", b"(hear 0 referee kick_off_l)", b"(hear 10 referee goal_l_1)",
               b"(hear 20 referee foul_charge_r)", b"(hear 30 referee time_over)", b"(init r ok)",
               b"(ok eye on)", b"(ok compression 5)", b"(ok team_graphic 0 0)", b"(ok change_player_type 2 3)",
               b"(error illegal_command_form)", b"(think)", b"(ok look)", b"(ok team_names (team l KESTRO_base) (team r Opponent))"]
    write("fuzz_coach_agent", "referee", V13 + b"\n".join(referee) + b"\n")

    # The header of a replayed trace: a whole one, a damaged one, none.
    header = (b"0 262144 H kestro_coach pelk 3.0.1 protocol 7 --team_name=KESTRO_base --version=7 "
              b"--use_team_graphic=true --compression=5 --type_inference=motion --log_dir=/tmp\n")
    write("fuzz_trace_header", "live-v7-header", header + b"0 262144 S (init KESTRO_base (version 7))\n"
          + b"0 262144 T (init l ok)\n")
    write("fuzz_trace_header", "damaged", b"0 262144 H kestro_coach pelk 3.0.1 protocol 13 --team_name=A%20B "
          b"--version=%ZZ\n0 262144 T (init l ok)\n")
    write("fuzz_trace_header", "no-header", raw_lines(os.path.join(TRACES, "match-v13-full", "KESTRO_base-coachMAT.log"), 0, 3))

    # The global view, in the three formats.
    sees = [l for l in full if l.startswith(b"(see_global")]
    write("fuzz_global_visual_sensor", "v13", V13 + b"\n".join(sees[500:503]) + b"\n")
    kicks = [l for l in sees if b" k)" in l or b" k " in l]
    if kicks:
        write("fuzz_global_visual_sensor", "v13-kick", V13 + kicks[0] + b"\n")
    v7sees = [l for l in v7 if l.startswith(b"(see_global")]
    write("fuzz_global_visual_sensor", "v7", V7 + b"\n".join(v7sees[100:102]) + b"\n")
    old = sees[600].replace(b"((b)", b"((ball)").replace(b"((p ", b"((player ").replace(b"((g ", b"((goal ")
    write("fuzz_global_visual_sensor", "v6", V6 + old + b"\n")
    v5sees = [l for l in v5 if l.startswith(b"(see ")]
    write("fuzz_global_visual_sensor", "v5", V5 + b"\n".join(v5sees[200:202]) + b"\n")
    tokens = [l for l in v19 if l.startswith(b"(see_global") and (b" f)" in l or b" y)" in l)]
    if tokens:
        write("fuzz_global_visual_sensor", "v19-tokens", V19 + b"\n".join(tokens[:2]) + b"\n")

    # Parameter messages.
    sp13 = first(full, b"(server_param")
    pp13 = first(full, b"(player_param")
    sp7 = first(v7, b"(server_param")
    pp7 = first(v7, b"(player_param")
    write("fuzz_rcss_param_parser", "map", bytes([0]) + sp13)
    write("fuzz_rcss_param_parser", "map-strings", bytes([0]) + b'(server_param (int_param 3)(double_param -1.5e3)(bool_param true)(string_param "a b"))')
    write("fuzz_rcss_param_parser", "server13", bytes([1]) + sp13)
    write("fuzz_rcss_param_parser", "server7", bytes([2]) + sp7)
    write("fuzz_rcss_param_parser", "player13", bytes([3]) + pp13)
    write("fuzz_rcss_param_parser", "player7", bytes([4]) + pp7)
    write("fuzz_rcss_param_parser", "server19", bytes([1]) + first(v19, b"(server_param"))
    write("fuzz_rcss_param_parser", "player19", bytes([3]) + first(v19, b"(player_param"))

    # Player types, named and positional.
    types13 = [l for l in full if l.startswith(b"(player_type ")]
    types7 = [l for l in v7 if l.startswith(b"(player_type ")]
    for i in (0, 5, 17):
        write("fuzz_player_type", "v13-%d" % i, types13[i])
    for i in (0, 9):
        write("fuzz_player_type", "v7-%d" % i, types7[i])
    types19 = [l for l in v19 if l.startswith(b"(player_type ")]
    write("fuzz_player_type", "v19-6", types19[6])

    # Command lines and configuration files.
    write("fuzz_cmd_line_parser", "full", b"\n".join([
        b"--team_name", b"KESTRO_base", b"-h", b"localhost", b"-p", b"6002", b"--version", b"13",
        b"--log_mat", b"--log_dir", b"/tmp", b"--debug", b"--debug_system", b"--server_wait_seconds", b"1",
        b"--interval_msec", b"50", b"--client_source_type", b"MAT", b"--use_eye", b"off"]) + b"\n")
    write("fuzz_cmd_line_parser", "equals", b"--team_name=A\n-v=7\n--log_dir=\n=x\n\"--a=b\"\n--help\nextra\n")
    write("fuzz_cmd_line_parser", "config", b"--coach-config\n/nonexistent\n-t\nX\n--version\nabc\n")
    write("fuzz_conf_file_parser", "plain", bytes([0]) + b"# coach options\nteam_name: KESTRO_base\nversion = 13\n"
          b"log_dir /tmp\n\n; comment\n// comment\nlog_mat: on\nserver_wait_seconds: x\nunknown: 1\n")
    write("fuzz_conf_file_parser", "group", bytes([1]) + b"coach::team_name: X\ncoach :: version: 9\nteam_name: Y\n")

    # Logos.
    for name in sorted(os.listdir(os.path.join(DATA, "common"))):
        if name.endswith(".xpm"):
            with open(os.path.join(DATA, "common", name), "rb") as f:
                write("fuzz_team_graphic", name, f.read())
    write("fuzz_team_graphic", "lines", b'8 8 2 1\n. c None\nX c #ff0000\n........\nXXXXXXXX\n........\n'
          b'XXXXXXXX\n........\nXXXXXXXX\n........\nXXXXXXXX\n')

    # Hearing: real messages of both teams, and one message per parser kind.
    hears = [l for l in full if l.startswith(b"(hear ") and b"(p " in l]
    write("fuzz_coach_audio_sensor", "real", bytes([0]) + b"\n".join(hears[:20]) + b"\n")
    write("fuzz_coach_audio_sensor", "real-steps", bytes([1]) + b"\n".join(hears[100:130]) + b"\n")
    bodies = [b"bz ptf", b"pkOs<z ptf", b"ib3", b"gMeCG", b"oa", b"da", b"w", b"hn/h", b"DAcY",
              b"G/d>wp>DmS", b"PM)04", b"Bz ptfM)04", b"wbz ptf", b"ib3gMeCGw"]
    msgs = [b'(hear 30 (p "KESTRO_base" %d) "%s")' % (i % 11 + 1, body) for i, body in enumerate(bodies)]
    msgs.append(b'(hear 30 (p "KESTRO_base" 1 goalie) "bz ptf")')
    msgs.append(b'(hear 30 (p "Opponent" 5) "bz ptf")')
    write("fuzz_coach_audio_sensor", "kinds", bytes([0]) + b"\n".join(msgs) + b"\n")

    # Compressed datagrams: two-byte little-endian length, then the bytes.
    with open(os.path.join(TRACES, "match-v13-compressed", "KESTRO_base-datagrams.hex")) as f:
        grams = [bytes.fromhex(l.strip()) for l in f if l.strip()]
    compressed = [g for g in grams if g[:1] == b"\x78"]

    def framed(items):
        return b"".join(len(g).to_bytes(2, "little") + g for g in items)

    write("fuzz_gz_decompressor", "stream", bytes([0]) + framed(compressed[:4]))
    write("fuzz_gz_decompressor", "limited", bytes([2]) + framed(compressed[10:13]))
    write("fuzz_gz_decompressor", "plain", bytes([0]) + framed(grams[:2]))
    write("fuzz_gz_decompressor", "round-trip", bytes([11]) + framed([b"(think)\0", sees[3] + b"\0", b""]))

    # Numbers as a view writes them, and the forms around them.
    numbers = []
    for token in sees[3].replace(b"(", b" ").replace(b")", b" ").split():
        try:
            float(token)
        except ValueError:
            continue
        if token not in numbers:
            numbers.append(token)
    for i, token in enumerate(numbers[:8]):
        write("fuzz_decimal_number", "view-%d" % i, token)
    for name, token in (("decimals", b"-12.3456"), ("minus-zero", b"-0.0"), ("exponent", b"1e-05"),
                        ("fifteen-digits", b"123456789012345"), ("sixteen-digits", b"1234567890123456"),
                        ("point-last", b"5."), ("point-first", b".5"), ("plus", b"+1"), ("minus", b"-"),
                        ("hex", b"0x1p3"), ("huge", b"1e400"), ("inf", b"inf")):
        write("fuzz_decimal_number", name, token)

    # Traces to replay.
    for name, path, start in (
            ("v13-head", os.path.join(TRACES, "match-v13-full", "KESTRO_base-coachMAT.log"), 0),
            ("v13-middle", os.path.join(TRACES, "match-v13-full", "KESTRO_base-coachMAT.log"), 20000),
            ("compressed", os.path.join(DATA, "net", "compressed-coachMAT-head.log"), 0)):
        write("fuzz_offline_replay", name, raw_lines(path, start, 30))


if __name__ == "__main__":
    main()
