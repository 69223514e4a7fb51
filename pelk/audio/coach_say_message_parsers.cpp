/*
 * Builds the parser sets for heard say messages, one SayItemParser for each listed item kind, all
 * sharing the AudioMemory passed in.
 */
#include "pelk/audio/coach_say_message_parsers.h"

#include <initializer_list>

namespace pelk {

namespace {

std::vector<std::shared_ptr<SayMessageParser>> parsersOf(
    std::initializer_list<const SayItemKind*> kinds, const std::shared_ptr<AudioMemory>& memory)
{
    std::vector<std::shared_ptr<SayMessageParser>> parsers;
    parsers.reserve(kinds.size());
    // The result keeps the order of the list. It matters if two kinds share a header, since
    // CoachAudioSensor::addParser keeps the first and refuses the second.
    for (const SayItemKind* kind : kinds) {
        parsers.push_back(std::make_shared<SayItemParser>(*kind, memory));
    }
    return parsers;
}

}  // namespace

std::vector<std::shared_ptr<SayMessageParser>> createCoachSayMessageParsers(
    const std::shared_ptr<AudioMemory>& memory)
{
    using namespace say_item;
    return parsersOf({&BALL, &PASS, &INTERCEPT, &GOALIE, &OFFSIDE_LINE, &DEFENSE_LINE,
                      &WAIT_REQUEST, &PASS_REQUEST, &DRIBBLE, &BALL_GOALIE, &ONE_PLAYER,
                      &BALL_PLAYER},
                     memory);
}

std::vector<std::shared_ptr<SayMessageParser>> createOwnStateSayMessageParsers(
    const std::shared_ptr<AudioMemory>& memory)
{
    using namespace say_item;
    // These three kinds are absent from the set above, so a caller that wants them must register
    // this set as well.
    return parsersOf({&SELF, &STAMINA, &RECOVERY}, memory);
}

}  // namespace pelk
