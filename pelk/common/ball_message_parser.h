#ifndef PELK_COMMON_BALL_MESSAGE_PARSER_H
#define PELK_COMMON_BALL_MESSAGE_PARSER_H

#include "pelk/common/say_message_parser.h"

#include <memory>

namespace pelk {

class AudioMemory;

// Ball item: "b" and the ball's position and velocity in the 5-character
// form. Stores one ball.
class BallMessageParser : public SayMessageParser {
public:
    static constexpr char HEADER = 'b';
    static constexpr int LENGTH = 6;

    explicit BallMessageParser(std::shared_ptr<AudioMemory> memory);

    char header() const override { return HEADER; }
    int parse(int sender, double& dir, const char* message, const GameTime& current) override;

private:
    std::shared_ptr<AudioMemory> M_memory;
};

}  // namespace pelk

#endif
