#ifndef PELK_COMMON_COACH_SAY_MESSAGE_PARSERS_H
#define PELK_COMMON_COACH_SAY_MESSAGE_PARSERS_H

#include <memory>
#include <vector>

namespace pelk {

class AudioMemory;
class SayMessageParser;

// The twelve say-message parsers an online coach registers, in registration
// order, all storing into memory: ball, pass, intercept, goalie, offside line,
// defense line, wait request, pass request, dribble, ball and goalie, one
// player, ball and player.
std::vector<std::shared_ptr<SayMessageParser>> createCoachSayMessageParsers(
    const std::shared_ptr<AudioMemory>& memory);

// The parsers of what a player says of himself, for a coach that follows its
// players' fatigue: himself ('S', with his stamina), his stamina ('s') and his
// recovery ('r'), storing into memory.
std::vector<std::shared_ptr<SayMessageParser>> createOwnStateSayMessageParsers(
    const std::shared_ptr<AudioMemory>& memory);

}  // namespace pelk

#endif
