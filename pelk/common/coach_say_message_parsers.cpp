/*
 * Builds two sets of say-message parsers for a coach to register. Each call makes new parser
 * objects that all receive the same AudioMemory pointer, so what they decode meets in one store.
 * They are returned as pointers to their common base, SayMessageParser.
 */
#include "pelk/common/coach_say_message_parsers.h"

#include "pelk/common/ball_goalie_message_parser.h"
#include "pelk/common/ball_message_parser.h"
#include "pelk/common/ball_player_message_parser.h"
#include "pelk/common/defense_line_message_parser.h"
#include "pelk/common/dribble_message_parser.h"
#include "pelk/common/goalie_message_parser.h"
#include "pelk/common/intercept_message_parser.h"
#include "pelk/common/offside_line_message_parser.h"
#include "pelk/common/one_player_message_parser.h"
#include "pelk/common/pass_message_parser.h"
#include "pelk/common/pass_request_message_parser.h"
#include "pelk/common/recovery_message_parser.h"
#include "pelk/common/self_message_parser.h"
#include "pelk/common/stamina_message_parser.h"
#include "pelk/common/wait_request_message_parser.h"

namespace pelk {

std::vector<std::shared_ptr<SayMessageParser>> createCoachSayMessageParsers(
    const std::shared_ptr<AudioMemory>& memory)
{
    // Defense line ('d') and dribble ('D') differ only in the case of their header. Their parsers
    // compare that character exactly, so text must not be folded to one case before it reaches
    // them.
    return {
        std::make_shared<BallMessageParser>(memory),        std::make_shared<PassMessageParser>(memory),
        std::make_shared<InterceptMessageParser>(memory),   std::make_shared<GoalieMessageParser>(memory),
        std::make_shared<OffsideLineMessageParser>(memory), std::make_shared<DefenseLineMessageParser>(memory),
        std::make_shared<WaitRequestMessageParser>(memory), std::make_shared<PassRequestMessageParser>(memory),
        std::make_shared<DribbleMessageParser>(memory),     std::make_shared<BallGoalieMessageParser>(memory),
        std::make_shared<OnePlayerMessageParser>(memory),   std::make_shared<BallPlayerMessageParser>(memory),
    };
}

std::vector<std::shared_ptr<SayMessageParser>> createOwnStateSayMessageParsers(
    const std::shared_ptr<AudioMemory>& memory)
{
    // None of these three types is in the list above, so registering both lists adds no parser
    // type twice.
    return {
        std::make_shared<SelfMessageParser>(memory),
        std::make_shared<StaminaMessageParser>(memory),
        std::make_shared<RecoveryMessageParser>(memory),
    };
}

}  // namespace pelk
