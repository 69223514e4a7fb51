#ifndef PELK_COACH_COACH_COMMAND_H
#define PELK_COACH_COACH_COMMAND_H

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace pelk {

// One command of the online-coach protocol. toStr writes the command's exact
// text, with no line end and no terminating character. A command that finds
// its own data invalid writes nothing (or skips the invalid entries) and
// reports one line on std::cerr; an empty text is not to be sent.
class CoachCommand {
public:
    enum Type {
        INIT,
        BYE,
        CHECK_BALL,
        LOOK,
        TEAM_NAMES,
        EYE,
        CHANGE_PLAYER_TYPE,
        CHANGE_PLAYER_TYPES,
        SAY,
        TEAM_GRAPHIC,
        COMPRESSION,
        DONE,
    };

    virtual ~CoachCommand();
    virtual Type type() const = 0;
    virtual std::ostream& toStr(std::ostream& os) const = 0;
    virtual std::string name() const = 0;
};

// "(init TEAM [COACH] (version V))"; the version has at most six significant digits.
class CoachInitCommand : public CoachCommand {
public:
    CoachInitCommand(const std::string& team_name, double version,
                     const std::string& coach_name = "");
    Type type() const override { return INIT; }
    std::ostream& toStr(std::ostream& os) const override;
    std::string name() const override { return "init"; }

private:
    std::string M_team_name;
    double M_version;
    std::string M_coach_name;
};

// "(bye)"
class CoachByeCommand : public CoachCommand {
public:
    Type type() const override { return BYE; }
    std::ostream& toStr(std::ostream& os) const override;
    std::string name() const override { return "bye"; }
};

// "(check_ball)"
class CoachCheckBallCommand : public CoachCommand {
public:
    Type type() const override { return CHECK_BALL; }
    std::ostream& toStr(std::ostream& os) const override;
    std::string name() const override { return "check_ball"; }
};

// "(look)"
class CoachLookCommand : public CoachCommand {
public:
    Type type() const override { return LOOK; }
    std::ostream& toStr(std::ostream& os) const override;
    std::string name() const override { return "look"; }
};

// "(team_names)"
class CoachTeamNamesCommand : public CoachCommand {
public:
    Type type() const override { return TEAM_NAMES; }
    std::ostream& toStr(std::ostream& os) const override;
    std::string name() const override { return "team_names"; }
};

// "(eye on)" or "(eye off)"
class CoachEyeCommand : public CoachCommand {
public:
    explicit CoachEyeCommand(bool on);
    Type type() const override { return EYE; }
    std::ostream& toStr(std::ostream& os) const override;
    std::string name() const override { return "eye"; }

private:
    bool M_on;
};

// "(change_player_type UNUM TYPE)". The type id must lie in 0 to player_types - 1
// of the current player parameters when the text is written; the uniform
// number is not checked here.
class CoachChangePlayerTypeCommand : public CoachCommand {
public:
    CoachChangePlayerTypeCommand(int unum, int type);
    Type type() const override { return CHANGE_PLAYER_TYPE; }
    std::ostream& toStr(std::ostream& os) const override;
    std::string name() const override { return "change_player_type"; }

private:
    int M_unum;
    int M_type;
};

// "(change_player_types (UNUM TYPE)...)": (uniform number, type id) pairs in
// insertion order, at most one per uniform number. Pairs are checked when
// added and again when written (invalid ones are then skipped silently).
class CoachChangePlayerTypesCommand : public CoachCommand {
public:
    CoachChangePlayerTypesCommand();
    CoachChangePlayerTypesCommand(int unum, int type);
    explicit CoachChangePlayerTypesCommand(const std::vector<std::pair<int, int>>& types);
    Type type() const override { return CHANGE_PLAYER_TYPES; }
    std::ostream& toStr(std::ostream& os) const override;
    std::string name() const override { return "change_player_types"; }

    // Appends the pair, or replaces the type of a uniform number already held
    // (keeping its position). An illegal number or type id is reported and ignored.
    void add(int unum, int type);

private:
    std::vector<std::pair<int, int>> M_types;
};

// "(say MESSAGE)", the message unchanged. Holds a reference: the caller's
// string must outlive the command.
class CoachSayCommand : public CoachCommand {
public:
    explicit CoachSayCommand(const std::string& msg);
    Type type() const override { return SAY; }
    std::ostream& toStr(std::ostream& os) const override;
    std::string name() const override { return "say"; }

private:
    const std::string& M_message;
};

// "(team_graphic (X Y "line" ...))": one 8x8 tile. At most 8 lines of at most 8
// characters are kept; more is reported at construction and cut off.
class CoachTeamGraphicCommand : public CoachCommand {
public:
    static constexpr std::size_t MAX_LINES = 8;
    static constexpr std::size_t MAX_LINE_LENGTH = 8;

    CoachTeamGraphicCommand(unsigned x, unsigned y, const std::vector<std::string>& xpm_lines);
    Type type() const override { return TEAM_GRAPHIC; }
    std::ostream& toStr(std::ostream& os) const override;
    std::string name() const override { return "team_graphic"; }

private:
    unsigned M_x;
    unsigned M_y;
    std::vector<std::string> M_xpm_lines;
};

// "(compression LEVEL)"
class CoachCompressionCommand : public CoachCommand {
public:
    explicit CoachCompressionCommand(int level);
    Type type() const override { return COMPRESSION; }
    std::ostream& toStr(std::ostream& os) const override;
    std::string name() const override { return "compression"; }

private:
    int M_level;
};

// "(done)"
class CoachDoneCommand : public CoachCommand {
public:
    Type type() const override { return DONE; }
    std::ostream& toStr(std::ostream& os) const override;
    std::string name() const override { return "done"; }
};

}  // namespace pelk

#endif
