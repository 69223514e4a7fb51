#include "pelk/coach/global_visual_sensor.h"

#include "pelk/coach/seen_player_print.h"
#include "pelk/geom/angle_deg.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace pelk {

namespace {

// Room for the players of two full teams.
constexpr std::size_t kReservedPlayers = 22;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The position just past a scan that stopped at offset n, or the end of the
// text when the scan ran out of input before it could record the offset.
const char* advance(const char* text, int n)
{
    return n >= 0 ? text + n : text + std::strlen(text);
}

// Moves to the next token end: a blank, a ")" or the end of the text.
const char* skipToken(const char* p)
{
    while (*p != '\0' && !isBlank(*p) && *p != ')') {
        ++p;
    }
    return p;
}

// Reads the action tokens after a player's numbers up to its ")": "k" kicking,
// "t" tackling, a number the pointing direction. Other words are passed over.
const char* readActionTokens(const char* p, SeenPlayer& player)
{
    while (*p != '\0' && *p != ')') {
        if (isBlank(*p)) {
            ++p;
            continue;
        }
        if (*p == 'k') {
            player.kicked = true;
            p = skipToken(p);
            continue;
        }
        if (*p == 't') {
            player.tackle_count = 1;
            p = skipToken(p);
            continue;
        }
        char* end = nullptr;
        const double dir = std::strtod(p, &end);
        if (end == p) {
            p = skipToken(p);
            continue;
        }
        player.pointing_count = 1;
        player.pointing_dir = AngleDeg::normalize_angle(dir);
        p = end;
    }
    return p;
}

}  // namespace

GlobalVisualSensor::GlobalVisualSensor()
{
    M_players.reserve(kReservedPlayers);
}

void GlobalVisualSensor::parse(const char* message, double version, const GameTime& current)
{
    M_time = current;
    M_players.clear();
    if (message == nullptr) {
        return;
    }
    const bool old = version < 7.0;

    // The keyword, then the cycle and the two goal objects: past four ")".
    const char* p = message;
    while (*p != '\0' && *p != ' ') {
        ++p;
    }
    if (*p == ' ') {
        ++p;
    }
    for (int i = 0; i < 4 && *p != '\0'; ++i) {
        while (*p != '\0' && *p != ')') {
            ++p;
        }
        if (*p == ')') {
            ++p;
        }
    }

    double x = 0.0;
    double y = 0.0;
    double vx = 0.0;
    double vy = 0.0;
    int n = -1;
    const int count = old
        ? std::sscanf(p, " ((ball) %lf %lf %lf %lf) %n ", &x, &y, &vx, &vy, &n)
        : std::sscanf(p, " ((b) %lf %lf %lf %lf) %n ", &x, &y, &vx, &vy, &n);
    if (count != 4) {
        std::cerr << "global_visual_sensor.cpp " << __LINE__
                  << "***ERROR*** invalide message(2) " << p << "]" << std::endl;
        return;
    }
    M_ball.pos = Vector2D(x, y);
    M_ball.vel = Vector2D(vx, vy);

    // Without the ball's ")" the scan did not reach its offset; the player
    // reader then meets the ball object itself and reports it.
    parsePlayers(n >= 0 ? p + n : p, old);
}

void GlobalVisualSensor::parsePlayers(const char* text, bool old)
{
    // The team words in order of appearance: the first is the left team.
    char first[32] = "";
    char second[32] = "";

    const char* p = text;
    while (*p != '\0') {
        if (*p != '(') {
            ++p;
            continue;
        }

        char word[32] = "";
        int unum = 0;
        int n = -1;
        const int items = old
            ? std::sscanf(p, " ((player %31[^ ] %d %n ", word, &unum, &n)
            : std::sscanf(p, " ((p %31[^ ] %d %n ", word, &unum, &n);
        if (items != 2) {
            std::cerr << "global_visual_sensor.cpp " << __LINE__
                      << "***ERROR*** invalide message(3) [" << p << "]" << std::endl;
            break;
        }

        SideId side = NEUTRAL;
        if (std::strcmp(word, first) == 0) {
            side = LEFT;
        } else if (std::strcmp(word, second) == 0) {
            side = RIGHT;
        } else if (first[0] == '\0') {
            std::snprintf(first, sizeof(first), "%s", word);
            side = LEFT;
        } else if (second[0] == '\0') {
            std::snprintf(second, sizeof(second), "%s", word);
            side = RIGHT;
        } else {
            std::cerr << "global_visual_sensor.cpp " << __LINE__
                      << "***ERROR*** invalide message(4) [" << p << "]" << std::endl;
            break;
        }

        SeenPlayer player;
        player.side = side;
        player.unum = unum;
        const char* q = advance(p, n);
        if (*q == 'g') {
            player.goalie = true;
            player.type = 0;
        }

        // Past the ")" that closes the name part.
        while (*q != '\0' && *q != ')') {
            ++q;
        }
        if (*q == ')') {
            ++q;
        }

        double x = 0.0;
        double y = 0.0;
        double vx = 0.0;
        double vy = 0.0;
        double body = 0.0;
        double neck = 0.0;
        int m = -1;
        if (std::sscanf(q, " %lf %lf %lf %lf %lf %lf %n ", &x, &y, &vx, &vy, &body, &neck, &m) != 6) {
            std::cerr << "global_visual_sensor.cpp " << __LINE__
                      << "***ERROR*** invalide message(5) [" << q << "]" << std::endl;
            break;
        }
        player.pos = Vector2D(x, y);
        player.vel = Vector2D(vx, vy);
        player.body = AngleDeg::normalize_angle(body);
        player.face = AngleDeg::normalize_angle(body + neck);

        const char* r = advance(q, m);
        if (!old) {
            r = readActionTokens(r, player);
        }
        M_players.push_back(player);

        // Past the player's ")" and any that follow directly.
        while (*r != '\0' && *r != ')') {
            ++r;
        }
        while (*r == ')') {
            ++r;
        }
        p = r;
    }

    if (old) {
        if (first[0] != '\0') {
            M_team_name_left = first;
        }
        if (second[0] != '\0') {
            M_team_name_right = second;
        }
        return;
    }

    // Quoted words; a name once taken is kept.
    const std::size_t first_len = std::strlen(first);
    if (M_team_name_left.empty() && first_len >= 3) {
        M_team_name_left.assign(first + 1, first_len - 2);
    }
    const std::size_t second_len = std::strlen(second);
    if (M_team_name_right.empty() && second_len >= 3) {
        M_team_name_right.assign(second + 1, second_len - 2);
    }
}

std::ostream& GlobalVisualSensor::print(std::ostream& os) const
{
    os << "Coach Visual " << M_time << " ball: "
       << '(' << M_ball.pos.x << ", " << M_ball.pos.y << ')'
       << '(' << M_ball.vel.x << ", " << M_ball.vel.y << ')' << std::endl;
    for (const SeenPlayer& player : M_players) {
        printSeenPlayer(os, player) << std::endl;
    }
    return os.flush();
}

}  // namespace pelk
