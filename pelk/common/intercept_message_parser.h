#ifndef PELK_COMMON_INTERCEPT_MESSAGE_PARSER_H
#define PELK_COMMON_INTERCEPT_MESSAGE_PARSER_H

#include "pelk/common/say_message_parser.h"

#include <memory>

namespace pelk {

class AudioMemory;

// Intercept item: "i", a player number as an alphabet index (1..11 teammates,
// 12..22 opponents 1..11), then the cycles to reach the ball as an index.
class InterceptMessageParser : public SayMessageParser {
public:
    static constexpr char HEADER = 'i';
    static constexpr int LENGTH = 3;

    explicit InterceptMessageParser(std::shared_ptr<AudioMemory> memory);

    char header() const override { return HEADER; }
    int parse(int sender, double& dir, const char* message, const GameTime& current) override;

private:
    std::shared_ptr<AudioMemory> M_memory;
};

}  // namespace pelk

#endif
