#ifndef PELK_AUDIO_COACH_SAY_MESSAGE_PARSERS_H
#define PELK_AUDIO_COACH_SAY_MESSAGE_PARSERS_H

#include "pelk/audio/say_item_kinds.h"
#include "pelk/audio/say_item_parser.h"

#include <memory>
#include <utility>
#include <vector>

namespace pelk {

class AudioMemory;

// The parser of one kind under a name of its own, for a coach that registers
// kinds one by one: std::make_shared<BallMessageParser>(memory).
template <const SayItemKind& KIND>
class SayItemParserOf : public SayItemParser {
public:
    explicit SayItemParserOf(std::shared_ptr<AudioMemory> memory)
        : SayItemParser(KIND, std::move(memory))
    {
    }
};

using BallMessageParser = SayItemParserOf<say_item::BALL>;
using PassMessageParser = SayItemParserOf<say_item::PASS>;
using InterceptMessageParser = SayItemParserOf<say_item::INTERCEPT>;
using GoalieMessageParser = SayItemParserOf<say_item::GOALIE>;
using OffsideLineMessageParser = SayItemParserOf<say_item::OFFSIDE_LINE>;
using DefenseLineMessageParser = SayItemParserOf<say_item::DEFENSE_LINE>;
using WaitRequestMessageParser = SayItemParserOf<say_item::WAIT_REQUEST>;
using PassRequestMessageParser = SayItemParserOf<say_item::PASS_REQUEST>;
using DribbleMessageParser = SayItemParserOf<say_item::DRIBBLE>;
using BallGoalieMessageParser = SayItemParserOf<say_item::BALL_GOALIE>;
using OnePlayerMessageParser = SayItemParserOf<say_item::ONE_PLAYER>;
using BallPlayerMessageParser = SayItemParserOf<say_item::BALL_PLAYER>;
using SelfMessageParser = SayItemParserOf<say_item::SELF>;
using StaminaMessageParser = SayItemParserOf<say_item::STAMINA>;
using RecoveryMessageParser = SayItemParserOf<say_item::RECOVERY>;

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
