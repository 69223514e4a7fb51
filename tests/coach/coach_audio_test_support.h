#ifndef TESTS_COACH_COACH_AUDIO_TEST_SUPPORT_H
#define TESTS_COACH_COACH_AUDIO_TEST_SUPPORT_H

#include "pelk/coach/coach_audio_sensor.h"
#include "pelk/common/audio_memory.h"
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
#include "pelk/common/wait_request_message_parser.h"

#include <memory>

namespace pelk_test {

// The twelve parsers the coach registers, in its order, sharing one memory.
inline void registerCoachParsers(pelk::CoachAudioSensor& sensor,
                                 const std::shared_ptr<pelk::AudioMemory>& memory)
{
    using namespace pelk;
    sensor.addParser(std::make_shared<BallMessageParser>(memory));
    sensor.addParser(std::make_shared<PassMessageParser>(memory));
    sensor.addParser(std::make_shared<InterceptMessageParser>(memory));
    sensor.addParser(std::make_shared<GoalieMessageParser>(memory));
    sensor.addParser(std::make_shared<OffsideLineMessageParser>(memory));
    sensor.addParser(std::make_shared<DefenseLineMessageParser>(memory));
    sensor.addParser(std::make_shared<WaitRequestMessageParser>(memory));
    sensor.addParser(std::make_shared<PassRequestMessageParser>(memory));
    sensor.addParser(std::make_shared<DribbleMessageParser>(memory));
    sensor.addParser(std::make_shared<BallGoalieMessageParser>(memory));
    sensor.addParser(std::make_shared<OnePlayerMessageParser>(memory));
    sensor.addParser(std::make_shared<BallPlayerMessageParser>(memory));
}

}  // namespace pelk_test

#endif
