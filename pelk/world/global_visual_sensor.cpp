#include "pelk/world/global_visual_sensor.h"

#include "pelk/world/seen_player_print.h"
#include "pelk/common/decimal_number.h"
#include "pelk/geom/angle_deg.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <system_error>

namespace pelk {

namespace {

// Room for the players of two full teams.
constexpr std::size_t kReservedPlayers = 22;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The blanks a formatted read skips: isspace in the C locale.
bool isScanSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

const char* skipScanSpace(const char* p)
{
    while (isScanSpace(*p)) {
        ++p;
    }
    return p;
}

// The numbers of the view are read without sscanf, which measures the rest
// of the message at every call and interprets its format each time. Each
// reader below takes every form the server sends (decimal numbers, with an
// exponent where the server prints one, blanks as it writes them) and returns
// nullptr for anything else (a '+' sign, a hexadecimal number, a broken
// exponent, a value out of range, a missing part, the end of the text before
// the object's end): the caller reports that as an invalid message.

// The characters that end a number of the view: the end of the text, a
// blank (isspace in the C locale) or a ")".
struct NumberEnds {
    bool at[256] = {};
    NumberEnds()
    {
        for (int c = 0; c < 256; ++c)
            at[c] = c == '\0' || c == ')' || isScanSpace(static_cast<char>(c));
    }
    bool operator[](unsigned char c) const { return at[c]; }
};
const NumberEnds kEndsNumber;

// After blanks, a decimal number (as "%lf" reads it) ended by a blank, a ")"
// or the end of the text; returns the position just past it.
const char* readPlainNumber(const char* p, double& value)
{
    p = skipScanSpace(p);
    double v = 0.0;
    const char* end = readPlainDecimal(p, v);
    if (end == nullptr || !kEndsNumber[static_cast<unsigned char>(*end)]) {
        // Not the plain form (an exponent, more digits): the whole word.
        end = p;
        while (!kEndsNumber[static_cast<unsigned char>(*end)]) {
            ++end;
        }
        if (end == p || !readDecimal(p, end, v)) {
            return nullptr;
        }
    }
    value = v;
    return end;
}

// " ((b) %lf %lf %lf %lf) %n " (or "((ball)" in the long format): the ball's
// four numbers and the offset of what follows it.
bool readBallPlain(const char* text, bool old, double (&values)[4], int& offset)
{
    const char* const head = old ? "((ball)" : "((b)";
    const std::size_t head_len = std::strlen(head);
    const char* p = skipScanSpace(text);
    if (std::strncmp(p, head, head_len) != 0) {
        return false;
    }
    p += head_len;
    for (double& value : values) {
        p = readPlainNumber(p, value);
        if (p == nullptr) {
            return false;
        }
    }
    if (*p != ')') {
        return false;
    }
    p = skipScanSpace(p + 1);
    if (*p == '\0') {
        return false;
    }
    offset = static_cast<int>(p - text);
    return true;
}

// " ((p %31[^ ] %d %n " (or "((player"): the team word and its length, the
// uniform number and the offset of what follows them.
bool readNamePlain(const char* text, bool old, char (&word)[32], std::size_t& word_len, int& unum, int& offset)
{
    const char* const head = old ? "((player" : "((p";
    const std::size_t head_len = std::strlen(head);
    const char* p = skipScanSpace(text);
    if (std::strncmp(p, head, head_len) != 0) {
        return false;
    }
    p = skipScanSpace(p + head_len);
    std::size_t len = 0;
    while (len < sizeof(word) - 1 && p[len] != ' ' && p[len] != '\0') {
        ++len;
    }
    if (len == 0 || p[len] != ' ') {
        return false;
    }
    std::memcpy(word, p, len);
    word[len] = '\0';
    word_len = len;
    p = skipScanSpace(p + len);
    const char* digits = *p == '-' ? p + 1 : p;
    const char* end = digits;
    while (*end >= '0' && *end <= '9' && end - digits < 10) {
        ++end;
    }
    if (end == digits || end - digits > 9) {
        return false;
    }
    int value = 0;
    std::from_chars(p, end, value);
    p = skipScanSpace(end);
    if (*p == '\0') {
        return false;
    }
    unum = value;
    offset = static_cast<int>(p - text);
    return true;
}

// " %lf %lf %lf %lf %lf %lf %n ": a player's six numbers and the offset of
// what follows them.
bool readPlayerNumbersPlain(const char* text, double (&values)[6], int& offset)
{
    const char* p = text;
    for (double& value : values) {
        p = readPlainNumber(p, value);
        if (p == nullptr) {
            return false;
        }
    }
    p = skipScanSpace(p);
    if (*p == '\0') {
        return false;
    }
    offset = static_cast<int>(p - text);
    return true;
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

// Reads the tokens after a player's numbers up to its ")": "k" kicking,
// "t" tackling, "f" charged with a foul, "y" / "r" a yellow / red card, a
// number the pointing direction. Other words are passed over.
const char* readActionTokens(const char* p, SeenPlayer& player)
{
    while (*p != '\0' && *p != ')') {
        if (isBlank(*p)) {
            ++p;
            continue;
        }
        switch (*p) {
        case 'k':
            player.kicked = true;
            p = skipToken(p);
            continue;
        case 't':
            player.tackle_count = 1;
            p = skipToken(p);
            continue;
        case 'f':
            player.foul_charged = true;
            p = skipToken(p);
            continue;
        case 'y':
            if (player.card != Card::RED) {
                player.card = Card::YELLOW;
            }
            p = skipToken(p);
            continue;
        case 'r':
            player.card = Card::RED;
            p = skipToken(p);
            continue;
        default:
            break;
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

    double ball[4] = {0.0, 0.0, 0.0, 0.0};
    double& x = ball[0];
    double& y = ball[1];
    double& vx = ball[2];
    double& vy = ball[3];
    int n = -1;
    if (!readBallPlain(p, old, ball, n)) {
        std::cerr << "global_visual_sensor.cpp " << __LINE__
                  << "***ERROR*** invalide message(2) " << p << "]" << std::endl;
        return;
    }
    M_ball.pos = Vector2D(x, y);
    M_ball.vel = Vector2D(vx, vy);

    parsePlayers(p + n, old);
}

void GlobalVisualSensor::parsePlayers(const char* text, bool old)
{
    // The team words in order of appearance: the first is the left team.
    char first[32] = "";
    char second[32] = "";
    std::size_t first_len = 0;
    std::size_t second_len = 0;

    const char* p = text;
    while (*p != '\0') {
        if (*p != '(') {
            ++p;
            continue;
        }

        char word[32];
        std::size_t word_len = 0;
        int unum = 0;
        int n = -1;
        if (!readNamePlain(p, old, word, word_len, unum, n)) {
            std::cerr << "global_visual_sensor.cpp " << __LINE__
                      << "***ERROR*** invalide message(3) [" << p << "]" << std::endl;
            break;
        }

        SideId side = NEUTRAL;
        if (word_len == first_len && std::memcmp(word, first, word_len) == 0) {
            side = LEFT;
        } else if (word_len == second_len && std::memcmp(word, second, word_len) == 0) {
            side = RIGHT;
        } else if (first_len == 0) {
            std::memcpy(first, word, word_len + 1);
            first_len = word_len;
            side = LEFT;
        } else if (second_len == 0) {
            std::memcpy(second, word, word_len + 1);
            second_len = word_len;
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

        double numbers[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
        double& x = numbers[0];
        double& y = numbers[1];
        double& vx = numbers[2];
        double& vy = numbers[3];
        double& body = numbers[4];
        double& neck = numbers[5];
        int m = -1;
        if (!readPlayerNumbersPlain(q, numbers, m)) {
            std::cerr << "global_visual_sensor.cpp " << __LINE__
                      << "***ERROR*** invalide message(5) [" << q << "]" << std::endl;
            break;
        }
        if (old) {
            // The long format gives the angles before the velocity.
            player.pos = Vector2D(x, y);
            player.vel = Vector2D(numbers[4], numbers[5]);
            player.body = AngleDeg::normalize_angle(numbers[2]);
            player.face = AngleDeg::normalize_angle(numbers[2] + numbers[3]);
        } else {
            player.pos = Vector2D(x, y);
            player.vel = Vector2D(vx, vy);
            player.body = AngleDeg::normalize_angle(body);
            player.face = AngleDeg::normalize_angle(body + neck);
        }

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
    if (M_team_name_left.empty() && first_len >= 3) {
        M_team_name_left.assign(first + 1, first_len - 2);
    }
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
