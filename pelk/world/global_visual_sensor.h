#ifndef PELK_WORLD_GLOBAL_VISUAL_SENSOR_H
#define PELK_WORLD_GLOBAL_VISUAL_SENSOR_H

#include "pelk/world/seen_ball.h"
#include "pelk/world/seen_player.h"
#include "pelk/common/game_time.h"

#include <ostream>
#include <string>
#include <vector>

namespace pelk {

// Reads one global view; keeps only the result of the last one.
//
// Protocol version 7 and later send "(see_global " with the short object names
// "(b)" and "((p ", quoted team words, the numbers x y vx vy body neck and
// optional tokens (actions; from version 14 on also fouls and cards). Older
// versions send "(see " with "(ball)" and "((player ", bare team words and the
// numbers x y body neck vx vy, without tokens. The first team word of a message is the left
// team, the second the right one. A malformed message is reported by one
// "***ERROR***" line on std::cerr: a broken ball object leaves no players and
// the previous ball; a broken player keeps the players read before it. The
// scan never reads past the terminating zero of the message, and a message
// of up to 22 players is read without allocating.
class GlobalVisualSensor {
public:
    GlobalVisualSensor();

    // Takes the message seen at time current. The time is taken before any
    // check, so a rejected message still stamps the sensor.
    void parse(const char* message, double version, const GameTime& current);

    const GameTime& time() const { return M_time; }
    // Team names without quotes; empty until a message named the team. In
    // the short format they are taken once and kept.
    const std::string& teamNameLeft() const { return M_team_name_left; }
    const std::string& teamNameRight() const { return M_team_name_right; }
    // The ball of the last message that had a readable one.
    const SeenBall& ball() const { return M_ball; }
    // The players of the last message, in message order. The action counts
    // are flags here: 1 when the message shows the action, 0 otherwise.
    const std::vector<SeenPlayer>& players() const { return M_players; }

    // A debugging dump: time, ball, then one line per player.
    std::ostream& print(std::ostream& os) const;

private:
    // Reads the players from the text after the ball; old is the long format.
    void parsePlayers(const char* text, bool old);

    GameTime M_time{-1, 0};
    std::string M_team_name_left;
    std::string M_team_name_right;
    SeenBall M_ball;
    std::vector<SeenPlayer> M_players;
};

}  // namespace pelk

#endif
