#ifndef PELK_COMMON_PASS_MESSAGE_PARSER_H
#define PELK_COMMON_PASS_MESSAGE_PARSER_H

#include "pelk/common/say_message_parser.h"

#include <memory>

namespace pelk {

class AudioMemory;

// Pass item: "p", the receiver (low 4 bits, 0..15 accepted) and the receiving
// position in 4 characters, then the ball in the 5-character form. Stores one
// pass and one ball.
class PassMessageParser : public SayMessageParser {
public:
    static constexpr char HEADER = 'p';
    static constexpr int LENGTH = 10;

    explicit PassMessageParser(std::shared_ptr<AudioMemory> memory);

    char header() const override { return HEADER; }
    int parse(int sender, double& dir, const char* message, const GameTime& current) override;

private:
    std::shared_ptr<AudioMemory> M_memory;
};

}  // namespace pelk

#endif
