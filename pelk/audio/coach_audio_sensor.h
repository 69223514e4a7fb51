#ifndef PELK_AUDIO_COACH_AUDIO_SENSOR_H
#define PELK_AUDIO_COACH_AUDIO_SENSOR_H

#include "pelk/common/game_time.h"

#include <list>
#include <map>
#include <memory>
#include <string>

namespace pelk {

class SayMessageParser;

// One body heard from a player: the sender's uniform number, its direction
// (always 0 for the coach, which hears without direction) and the body
// without its delimiters.
struct HeardMessage {
    int sender;
    double dir;
    std::string message;
};

// The coach's hearing of players. parsePlayerMessage takes one whole
// "(hear T (p "TEAM" U[ goalie]) "BODY")" message, keeps the bodies of
// teammates heard at the current time, and runs each body through the
// registered say-message parsers, one item after the other, each found by its
// header character. Another team's messages are ignored; nothing is heard
// until setTeamName has been called. Bad messages are reported on std::cerr
// (prefixed with the time "[cycle, stopped]") and dropped. The registry
// shares ownership of its parsers. Single-threaded.
class CoachAudioSensor {
public:
    CoachAudioSensor();
    ~CoachAudioSensor();

    // The own team's name as the sender part carries it: in double quotes
    // (protocol 7 on), or bare when quoted is false (older protocols).
    void setTeamName(const std::string& team_name, bool quoted = true);
    const std::string& teamName() const { return M_team_name; }

    // Registers a parser under its header character; an empty pointer or a
    // character already taken is refused (reported, the old one kept).
    void addParser(std::shared_ptr<SayMessageParser> parser);
    // Unregisters the parser of that character (warns when there is none).
    void removeParser(char header);

    void parsePlayerMessage(const char* message, const GameTime& current);
    // A message from the trainer or another coach: " (hear T SENDER BODY)".
    void parseTrainerMessage(const char* message, const GameTime& current);

    const GameTime& teammateMessageTime() const { return M_teammate_message_time; }
    const std::list<HeardMessage>& teammateMessages() const { return M_teammate_messages; }
    const GameTime& opponentMessageTime() const { return M_opponent_message_time; }
    const std::list<HeardMessage>& opponentMessages() const { return M_opponent_messages; }
    const GameTime& trainerMessageTime() const { return M_trainer_message_time; }
    const std::string& trainerMessage() const { return M_trainer_message; }

private:
    // Runs the parsers over one stored body, item by item, until its end,
    // an unregistered header or a malformed item.
    void parseBody(const HeardMessage& heard);

    std::string M_team_name;
    std::map<char, std::shared_ptr<SayMessageParser>> M_parsers;
    GameTime M_teammate_message_time;
    std::list<HeardMessage> M_teammate_messages;
    GameTime M_opponent_message_time;
    std::list<HeardMessage> M_opponent_messages;
    GameTime M_trainer_message_time;
    std::string M_trainer_message;
};

}  // namespace pelk

#endif
