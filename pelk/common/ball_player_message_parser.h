#ifndef PELK_COMMON_BALL_PLAYER_MESSAGE_PARSER_H
#define PELK_COMMON_BALL_PLAYER_MESSAGE_PARSER_H

#include "pelk/common/say_message_parser.h"

#include <memory>

namespace pelk {

class AudioMemory;

// Ball and player item: "B", the ball in the 5-character form, then one
// player exactly as in "P". Stores one ball, then one player.
class BallPlayerMessageParser : public SayMessageParser {
public:
    static constexpr char HEADER = 'B';
    static constexpr int LENGTH = 10;

    explicit BallPlayerMessageParser(std::shared_ptr<AudioMemory> memory);

    char header() const override { return HEADER; }
    int parse(int sender, double& dir, const char* message, const GameTime& current) override;

private:
    std::shared_ptr<AudioMemory> M_memory;
};

}  // namespace pelk

#endif
