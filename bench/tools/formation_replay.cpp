// Replays a formation fixture (scripts/formation-fixture.py: a game log cut
// down to one team) through FormationEstimator and prints its estimates as
// one JSON array, an entry every 50 cycles from the first estimate on:
//
//   {"cycle": C, "lines": "4-4-2", "players": {"UNUM": {"role": "defender",
//    "home": [X, Y], "follow": [AX, AY]}, ...}}
//
// the form of "opponent_formation" in the coach's report.json. With
// --decisions FILE it also writes, at the exact cycle, every time the coach
// would tell the formation, the coach's own line for it:
//
//   [CYCLE, 0] replay Coach: opponent formation 4-4-2
//
//   formation_replay FIXTURE[.gz] [--every N] [--decisions FILE]
//
// Exit status 0, or 2 when the fixture cannot be read or FILE written.

#include "pelk/analysis/formation_estimator.h"
#include "support/formation_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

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
    const char* decisions_path = nullptr;
    long every = 50;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--every") == 0 && i + 1 < argc)
            every = std::max(1L, std::strtol(argv[++i], nullptr, 10));
        else if (std::strcmp(argv[i], "--decisions") == 0 && i + 1 < argc)
            decisions_path = argv[++i];
        else
            path = argv[i];
    }
    if (!path) {
        std::fprintf(stderr, "usage: formation_replay FIXTURE[.gz] [--every N] [--decisions FILE]\n");
        return 2;
    }
    const pelk_test::FormationFixture fixture = pelk_test::readFormationFixture(path);
    if (!fixture.opened) {
        std::fprintf(stderr, "formation_replay: cannot read %s\n", path);
        return 2;
    }

    std::FILE* decisions = nullptr;
    if (decisions_path && !(decisions = std::fopen(decisions_path, "w"))) {
        std::fprintf(stderr, "formation_replay: cannot write %s\n", decisions_path);
        return 2;
    }

    pelk::FormationEstimator estimator(fixture.own_goal_left);
    long next = -1;
    bool first = true;
    std::printf("[");
    for (const pelk::FormationSample& sample : fixture.views) {
        const int changes = estimator.changes();
        const bool told = estimator.add(sample);
        if (estimator.changes() != changes)
            std::fprintf(stderr, "formation_replay: cycle %ld: the shape changed, the old one is forgotten\n", sample.cycle);
        if (!estimator.known())
            continue;
        if (told && decisions)
            std::fprintf(decisions, "[%ld, 0] replay Coach: opponent formation %s\n", sample.cycle,
                         estimator.current().lines.c_str());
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
    if (decisions)
        std::fclose(decisions);
    std::fprintf(stderr, "formation_replay: %zu views, %ld unreadable, %d shape changes\n",
                 fixture.views.size() + static_cast<std::size_t>(fixture.unreadable), fixture.unreadable,
                 estimator.changes());
    return 0;
}
