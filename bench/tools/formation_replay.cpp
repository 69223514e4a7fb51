// Replays a formation fixture (scripts/formation-fixture.py: a game log cut
// down to one team) through FormationEstimator and prints its estimates as
// one JSON array, an entry every 50 cycles from the first estimate on:
//
//   {"cycle": C, "lines": "4-4-2", "players": {"UNUM": {"role": "defender",
//    "home": [X, Y], "follow": [AX, AY]}, ...}}
//
// the form of "opponent_formation" in the coach's report.json.
//
//   formation_replay FIXTURE[.gz] [--every N]
//
// Exit status 0, or 2 when the fixture cannot be read.

#include "pelk/analysis/formation_estimator.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// One fixture line: "CYCLE PLAY_ON BX BY (UNUM GOALIE X Y)*". False when the
// line is a comment or malformed.
bool parseLine(const char* line, pelk::FormationSample& s)
{
    char* end = nullptr;
    s.cycle = std::strtol(line, &end, 10);
    if (end == line)
        return false;
    const char* p = end;
    const long play_on = std::strtol(p, &end, 10);
    if (end == p)
        return false;
    s.play_on = play_on != 0;
    p = end;
    s.ball.x = std::strtod(p, &end);
    p = end;
    s.ball.y = std::strtod(p, &end);
    if (end == p)
        return false;
    p = end;
    s.count = 0;
    while (s.count < 11) {
        pelk::FormationSample::Player& pl = s.players[s.count];
        pl.unum = static_cast<int>(std::strtol(p, &end, 10));
        if (end == p)
            break;
        p = end;
        pl.goalie = std::strtol(p, &end, 10) != 0;
        p = end;
        pl.pos.x = std::strtod(p, &end);
        p = end;
        pl.pos.y = std::strtod(p, &end);
        if (end == p)
            return false;
        p = end;
        ++s.count;
    }
    return true;
}

void printEntry(const pelk::Formation& f, long cycle, bool first)
{
    std::printf("%s{\"cycle\": %ld, \"lines\": \"%s\", \"players\": {", first ? "" : ",\n", cycle, f.lines.c_str());
    bool any = false;
    for (const pelk::Formation::Role& r : f.players) {
        if (!r.estimated)
            continue;
        std::printf("%s\"%d\": {\"role\": \"%s\", \"home\": [%.2f, %.2f], \"follow\": [%.3f, %.3f]}", any ? ", " : "",
                    r.unum, pelk::formationRoleName(r.role), r.home.x, r.home.y, r.follow.x, r.follow.y);
        any = true;
    }
    std::printf("}}");
}

}  // namespace

int main(int argc, char** argv)
{
    const char* path = nullptr;
    long every = 50;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--every") == 0 && i + 1 < argc)
            every = std::max(1L, std::strtol(argv[++i], nullptr, 10));
        else
            path = argv[i];
    }
    if (!path) {
        std::fprintf(stderr, "usage: formation_replay FIXTURE[.gz] [--every N]\n");
        return 2;
    }
    gzFile in = gzopen(path, "rb");
    if (!in) {
        std::fprintf(stderr, "formation_replay: cannot read %s\n", path);
        return 2;
    }
    char line[4096];
    bool own_goal_left = true;
    if (gzgets(in, line, sizeof(line)) && std::strstr(line, "own_goal=right"))
        own_goal_left = false;

    pelk::FormationEstimator estimator(own_goal_left);
    pelk::FormationSample sample;
    long next = -1;
    bool first = true;
    long lines = 0, bad = 0;
    std::printf("[");
    while (gzgets(in, line, sizeof(line))) {
        if (line[0] == '#' || line[0] == '\n')
            continue;
        ++lines;
        if (!parseLine(line, sample)) {
            ++bad;
            continue;
        }
        const int changes = estimator.changes();
        estimator.add(sample);
        if (estimator.changes() != changes)
            std::fprintf(stderr, "formation_replay: cycle %ld: the shape changed, the old one is forgotten\n", sample.cycle);
        if (!estimator.known())
            continue;
        if (next < 0)
            next = (sample.cycle + every - 1) / every * every;
        if (sample.cycle >= next) {
            printEntry(estimator.current(), sample.cycle, first);
            first = false;
            while (next <= sample.cycle)
                next += every;
        }
    }
    std::printf("]\n");
    gzclose(in);
    std::fprintf(stderr, "formation_replay: %ld views, %ld unreadable, %d shape changes\n", lines, bad,
                 estimator.changes());
    return 0;
}
