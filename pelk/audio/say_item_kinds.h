#ifndef PELK_AUDIO_SAY_ITEM_KINDS_H
#define PELK_AUDIO_SAY_ITEM_KINDS_H

#include "pelk/audio/say_item_kind.h"

namespace pelk {

// The kinds of item the players say, one row each (see SayItemKind), with
// their header character and length. Rows live as long as the program.
namespace say_item {

extern const SayItemKind BALL;          // 'b' 6: the ball's position and velocity
extern const SayItemKind PASS;          // 'p' 10: receiver (0..15) and receiving point; the ball
extern const SayItemKind INTERCEPT;     // 'i' 3: a player (1..22) and his cycles to the ball
extern const SayItemKind GOALIE;        // 'g' 5: the opponent goalie, packed
extern const SayItemKind OFFSIDE_LINE;  // 'o' 2: a ratio r; x = 10 + 42 r
extern const SayItemKind DEFENSE_LINE;  // 'd' 2: a ratio r; x = 42 r - 52, in the own half
extern const SayItemKind WAIT_REQUEST;  // 'w' 1: the header alone
extern const SayItemKind PASS_REQUEST;  // 'h' 4: the requested position
extern const SayItemKind DRIBBLE;       // 'D' 4: dribble count and target, packed
extern const SayItemKind BALL_GOALIE;   // 'G' 10: the ball and the opponent goalie, packed
extern const SayItemKind ONE_PLAYER;    // 'P' 5: a player's number, position and body, packed
extern const SayItemKind BALL_PLAYER;   // 'B' 10: the ball, then one player as in 'P'
extern const SayItemKind SELF;          // 'S' 5: the speaker's stamina, position and body, packed
extern const SayItemKind STAMINA;       // 's' 2: the speaker's stamina ratio (stored as the ratio)
extern const SayItemKind RECOVERY;      // 'r' 2: the speaker's recovery ratio (stored as the ratio)

}  // namespace say_item

}  // namespace pelk

#endif
