/*
 * Builds the text of the coach's commands to the server. A command takes its data at construction,
 * and toStr later writes it in protocol form to the caller's stream. Checks happen at either end:
 * tiles are trimmed when built, type ids are compared with the current PlayerParam when written,
 * and lists of changes are checked both times. The type-id checks therefore depend on the player
 * parameters having been read from the server.
 */
#include "pelk/coach/coach_command.h"

#include "pelk/param/player_param.h"

#include <cstdio>
#include <iostream>

namespace pelk {

namespace {

bool isLegalUnum(int unum)
{
    return 1 <= unum && unum <= 11;
}

// Type ids announced by the server: 0 to player_types - 1.
bool isLegalTypeId(int type)
{
    // With 18 types the legal ids are 0 to 17. The limit is read afresh at each call, so the
    // answer can change once the server's player parameters arrive.
    return 0 <= type && type < PlayerParam::instance().playerTypes();
}

}  // namespace

CoachCommand::~CoachCommand() = default;

CoachInitCommand::CoachInitCommand(const std::string& team_name, double version,
                                   const std::string& coach_name)
    : M_team_name(team_name), M_version(version), M_coach_name(coach_name)
{
}

std::ostream& CoachInitCommand::toStr(std::ostream& os) const
{
    // Six significant digits whatever the caller's stream precision: 13 -> "13", 9.5 -> "9.5".
    char version[32];
    // Formatted apart from the stream, whose precision belongs to the caller and is left
    // untouched.
    std::snprintf(version, sizeof(version), "%.6g", M_version);
    os << "(init " << M_team_name;
    // Without a coach name the blank is left out too: "(init Abc (version 13))".
    if (!M_coach_name.empty()) {
        os << ' ' << M_coach_name;
    }
    return os << " (version " << version << "))";
}

std::ostream& CoachByeCommand::toStr(std::ostream& os) const
{
    return os << "(bye)";
}

std::ostream& CoachCheckBallCommand::toStr(std::ostream& os) const
{
    return os << "(check_ball)";
}

std::ostream& CoachLookCommand::toStr(std::ostream& os) const
{
    return os << "(look)";
}

std::ostream& CoachTeamNamesCommand::toStr(std::ostream& os) const
{
    return os << "(team_names)";
}

CoachEyeCommand::CoachEyeCommand(bool on) : M_on(on) {}

std::ostream& CoachEyeCommand::toStr(std::ostream& os) const
{
    return os << (M_on ? "(eye on)" : "(eye off)");
}

CoachChangePlayerTypeCommand::CoachChangePlayerTypeCommand(int unum, int type)
    : M_unum(unum), M_type(type)
{
}

std::ostream& CoachChangePlayerTypeCommand::toStr(std::ostream& os) const
{
    // Tested before anything is written, so a refused command leaves the stream as it was and its
    // text empty.
    if (!isLegalTypeId(M_type)) {
        std::cerr << "CoachChangePlayerTypeCommand: illegal type Id" << M_type << std::endl;
        return os;
    }
    return os << "(change_player_type " << M_unum << ' ' << M_type << ')';
}

CoachChangePlayerTypesCommand::CoachChangePlayerTypesCommand() = default;

CoachChangePlayerTypesCommand::CoachChangePlayerTypesCommand(int unum, int type)
{
    // The constructors go through add(), so their pairs meet the same checks and the same
    // one-entry-per-number rule as later ones.
    add(unum, type);
}

CoachChangePlayerTypesCommand::CoachChangePlayerTypesCommand(
    const std::vector<std::pair<int, int>>& types)
{
    for (const std::pair<int, int>& t : types) {
        add(t.first, t.second);
    }
}

void CoachChangePlayerTypesCommand::add(int unum, int type)
{
    if (!isLegalUnum(unum)) {
        std::cerr << "CoachChangePlayerTypesCommand::add() Illegal player number " << unum
                  << std::endl;
        return;
    }
    if (!isLegalTypeId(type)) {
        std::cerr << "CoachChangePlayerTypesCommand::add() Illegal player type id " << type
                  << std::endl;
        return;
    }
    // Adding (7, 3), (9, 1) and then (7, 5) leaves (7, 5), (9, 1): the last type wins and the
    // number keeps its place.
    for (std::pair<int, int>& t : M_types) {
        if (t.first == unum) {
            std::cerr << "CoachChangePlayerTypesCommand::add() unum " << unum
                      << " is already registered. overwritten." << std::endl;
            t.second = type;
            return;
        }
    }
    M_types.emplace_back(unum, type);
}

std::ostream& CoachChangePlayerTypesCommand::toStr(std::ostream& os) const
{
    // An empty list yields an empty text, not a command without pairs.
    if (M_types.empty()) {
        std::cerr << "CoachChangePlayerTypesCommand::toStr()  Empty data!" << std::endl;
        return os;
    }
    // Checked again: the server may have announced player types since add().
    os << "(change_player_types ";
    for (const std::pair<int, int>& t : M_types) {
        if (isLegalUnum(t.first) && isLegalTypeId(t.second)) {
            os << '(' << t.first << ' ' << t.second << ')';
        }
    }
    return os << ')';
}

CoachSayCommand::CoachSayCommand(const std::string& msg) : M_message(msg) {}

std::ostream& CoachSayCommand::toStr(std::ostream& os) const
{
    return os << "(say " << M_message << ')';
}

CoachTeamGraphicCommand::CoachTeamGraphicCommand(unsigned x, unsigned y,
                                                 const std::vector<std::string>& xpm_lines)
    : M_x(x), M_y(y), M_xpm_lines(xpm_lines)
{
    // Surplus lines go first, so the length check below runs only over lines that are kept. Both
    // resizes are reached only above the limit; they cut and never pad, so a smaller tile keeps
    // its size.
    if (M_xpm_lines.size() > MAX_LINES) {
        std::cerr << "team_graphic: xpm over flow" << std::endl;
        M_xpm_lines.resize(MAX_LINES);
    }
    for (std::string& line : M_xpm_lines) {
        if (line.size() > MAX_LINE_LENGTH) {
            std::cerr << "team_graphic: xpm line over flow" << std::endl;
            line.resize(MAX_LINE_LENGTH);
        }
    }
}

std::ostream& CoachTeamGraphicCommand::toStr(std::ostream& os) const
{
    os << "(team_graphic (" << M_x << ' ' << M_y;
    for (const std::string& line : M_xpm_lines) {
        // Each line gets its own quotes, so blanks within it remain part of the pixel row.
        os << " \"" << line << '"';
    }
    return os << "))";
}

CoachCompressionCommand::CoachCompressionCommand(int level) : M_level(level) {}

std::ostream& CoachCompressionCommand::toStr(std::ostream& os) const
{
    return os << "(compression " << M_level << ')';
}

std::ostream& CoachDoneCommand::toStr(std::ostream& os) const
{
    return os << "(done)";
}

}  // namespace pelk
