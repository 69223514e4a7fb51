#ifndef PELK_AUDIO_AUDIO_MEMORY_H
#define PELK_AUDIO_AUDIO_MEMORY_H

#include "pelk/common/game_time.h"
#include "pelk/geom/vector_2d.h"

#include <string>
#include <vector>

namespace pelk {

// Records of what teammates said. `sender` is always the speaking teammate's
// uniform number; positions in metres, angles in degrees.
struct HeardBall {
    int sender;
    Vector2D pos;
    Vector2D vel;
};

struct HeardPass {
    int sender;
    int receiver;
    Vector2D receive_pos;
};

struct HeardIntercept {
    int sender;
    int unum;   // the player's own uniform number (1..11) in its team's list
    int cycle;  // cycles to reach the ball, the heard count minus one, at least 0
};

struct HeardGoalie {
    int sender;
    Vector2D pos;
    double body;
};

struct HeardPlayer {
    int sender;
    int unum;
    Vector2D pos;
    double body;
    double stamina;  // -1 when not told
};

struct HeardLine {
    int sender;
    double x;
};

struct HeardPassRequest {
    int sender;
    Vector2D pos;
};

struct HeardRate {
    int sender;
    double rate;  // 0..1
};

struct HeardDribble {
    int sender;
    Vector2D target;
    int count;
};

struct HeardFreeMessage {
    int sender;
    std::string message;
};

// What the coach heard from its players, kind by kind. Each list holds the
// items of its kind heard at one game time, the latest at which that kind was
// heard, in order of arrival; an item at another time empties the list first.
// Every setter writes one line to the debug log (world level). Shared by the
// say-message parsers (its writers) and the world model; single-threaded.
class AudioMemory {
public:
    AudioMemory();
    virtual ~AudioMemory();

    virtual void setBall(int sender, const Vector2D& pos, const Vector2D& vel,
                         const GameTime& current);
    virtual void setPass(int sender, int receiver, const Vector2D& receive_pos,
                         const GameTime& current);
    // unum 1..11 a teammate, 12..22 opponent unum - 11. cycle as heard.
    virtual void setIntercept(int sender, int unum, int cycle, const GameTime& current);
    virtual void setGoalie(int sender, const Vector2D& pos, double body, const GameTime& current);
    virtual void setPlayer(int sender, int unum, const Vector2D& pos, double body, double stamina,
                           const GameTime& current);
    virtual void setOffsideLine(int sender, double x, const GameTime& current);
    virtual void setDefenseLine(int sender, double x, const GameTime& current);
    virtual void setWaitRequest(int sender, const GameTime& current);
    virtual void setPassRequest(int sender, const Vector2D& pos, const GameTime& current);
    virtual void setStamina(int sender, double rate, const GameTime& current);
    virtual void setRecovery(int sender, double rate, const GameTime& current);
    virtual void setDribbleTarget(int sender, const Vector2D& target, int count,
                                  const GameTime& current);
    virtual void setFreeMessage(int sender, const std::string& message, const GameTime& current);

    const std::vector<HeardBall>& ball() const { return M_ball; }
    const GameTime& ballTime() const { return M_ball_time; }
    const std::vector<HeardPass>& pass() const { return M_pass; }
    const GameTime& passTime() const { return M_pass_time; }
    const std::vector<HeardIntercept>& teammateIntercept() const { return M_teammate_intercept; }
    const GameTime& teammateInterceptTime() const { return M_teammate_intercept_time; }
    const std::vector<HeardIntercept>& opponentIntercept() const { return M_opponent_intercept; }
    const GameTime& opponentInterceptTime() const { return M_opponent_intercept_time; }
    const std::vector<HeardGoalie>& goalie() const { return M_goalie; }
    const GameTime& goalieTime() const { return M_goalie_time; }
    const std::vector<HeardPlayer>& player() const { return M_player; }
    const GameTime& playerTime() const { return M_player_time; }
    const std::vector<HeardLine>& offsideLine() const { return M_offside_line; }
    const GameTime& offsideLineTime() const { return M_offside_line_time; }
    const std::vector<HeardLine>& defenseLine() const { return M_defense_line; }
    const GameTime& defenseLineTime() const { return M_defense_line_time; }
    const std::vector<int>& waitRequest() const { return M_wait_request; }
    const GameTime& waitRequestTime() const { return M_wait_request_time; }
    const std::vector<HeardPassRequest>& passRequest() const { return M_pass_request; }
    const GameTime& passRequestTime() const { return M_pass_request_time; }
    const std::vector<HeardRate>& stamina() const { return M_stamina; }
    const GameTime& staminaTime() const { return M_stamina_time; }
    const std::vector<HeardRate>& recovery() const { return M_recovery; }
    const GameTime& recoveryTime() const { return M_recovery_time; }
    const std::vector<HeardDribble>& dribbleTarget() const { return M_dribble_target; }
    const GameTime& dribbleTargetTime() const { return M_dribble_target_time; }
    const std::vector<HeardFreeMessage>& freeMessage() const { return M_free_message; }
    const GameTime& freeMessageTime() const { return M_free_message_time; }

private:
    std::vector<HeardBall> M_ball;
    GameTime M_ball_time;
    std::vector<HeardPass> M_pass;
    GameTime M_pass_time;
    std::vector<HeardIntercept> M_teammate_intercept;
    GameTime M_teammate_intercept_time;
    std::vector<HeardIntercept> M_opponent_intercept;
    GameTime M_opponent_intercept_time;
    std::vector<HeardGoalie> M_goalie;
    GameTime M_goalie_time;
    std::vector<HeardPlayer> M_player;
    GameTime M_player_time;
    std::vector<HeardLine> M_offside_line;
    GameTime M_offside_line_time;
    std::vector<HeardLine> M_defense_line;
    GameTime M_defense_line_time;
    std::vector<int> M_wait_request;
    GameTime M_wait_request_time;
    std::vector<HeardPassRequest> M_pass_request;
    GameTime M_pass_request_time;
    std::vector<HeardRate> M_stamina;
    GameTime M_stamina_time;
    std::vector<HeardRate> M_recovery;
    GameTime M_recovery_time;
    std::vector<HeardDribble> M_dribble_target;
    GameTime M_dribble_target_time;
    std::vector<HeardFreeMessage> M_free_message;
    GameTime M_free_message_time;
};

}  // namespace pelk

#endif
