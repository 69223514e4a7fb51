#ifndef TESTS_SUPPORT_FORMATION_FIXTURE_H
#define TESTS_SUPPORT_FORMATION_FIXTURE_H

// A formation fixture (scripts/formation-fixture.py: a game log cut down to
// one team's views), plain or gzip-compressed: comment lines start with '#'
// (one of them says "own_goal=right" for a team defending the right goal),
// then a line per view, "CYCLE PLAY_ON BX BY (UNUM GOALIE X Y)*". Read by the
// estimator's tests, its benchmark and the replay driver.

#include "pelk/analysis/formation_estimator.h"

#include <zlib.h>

#include <sstream>
#include <string>
#include <vector>

namespace pelk_test {

struct FormationFixture {
    bool opened = false;
    bool own_goal_left = true;
    std::vector<pelk::FormationSample> views;
    long unreadable = 0;  // view lines without their cycle, play mode and ball
};

inline FormationFixture readFormationFixture(const std::string& path)
{
    FormationFixture f;
    gzFile in = gzopen(path.c_str(), "rb");
    if (!in) {
        return f;
    }
    f.opened = true;
    char buffer[4096];
    while (gzgets(in, buffer, sizeof(buffer))) {
        const std::string line(buffer);
        if (line.empty() || line[0] == '\n') {
            continue;
        }
        if (line[0] == '#') {
            f.own_goal_left = f.own_goal_left && line.find("own_goal=right") == std::string::npos;
            continue;
        }
        std::istringstream fields(line);
        pelk::FormationSample s;
        int play_on = 0;
        if (!(fields >> s.cycle >> play_on >> s.ball.x >> s.ball.y)) {
            ++f.unreadable;
            continue;
        }
        s.play_on = play_on != 0;
        int goalie = 0;
        while (s.count < 11 && fields >> s.players[s.count].unum >> goalie >> s.players[s.count].pos.x
                                      >> s.players[s.count].pos.y) {
            s.players[s.count].goalie = goalie != 0;
            ++s.count;
        }
        f.views.push_back(s);
    }
    gzclose(in);
    return f;
}

}  // namespace pelk_test

#endif
