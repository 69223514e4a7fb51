#ifndef PELK_COMMON_BALL_GOALIE_MESSAGE_PARSER_H
#define PELK_COMMON_BALL_GOALIE_MESSAGE_PARSER_H

#include "pelk/common/say_message_parser.h"

#include <memory>

namespace pelk {

class AudioMemory;

// Ball and goalie item: "G" and 9 characters (one base-74 integer) holding
// the ball's position (0.1 m) and velocity and the opponent goalie as in "g".
// Stores one ball, then one goalie.
class BallGoalieMessageParser : public SayMessageParser {
public:
    static constexpr char HEADER = 'G';
    static constexpr int LENGTH = 10;

    explicit BallGoalieMessageParser(std::shared_ptr<AudioMemory> memory);

    char header() const override { return HEADER; }
    int parse(int sender, double& dir, const char* message, const GameTime& current) override;

private:
    std::shared_ptr<AudioMemory> M_memory;
};

}  // namespace pelk

#endif
