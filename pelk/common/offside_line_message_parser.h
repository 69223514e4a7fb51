#ifndef PELK_COMMON_OFFSIDE_LINE_MESSAGE_PARSER_H
#define PELK_COMMON_OFFSIDE_LINE_MESSAGE_PARSER_H

#include "pelk/common/say_message_parser.h"

#include <memory>

namespace pelk {

class AudioMemory;

// Offside line item: "o" and a ratio r in one character; x = 10 + 42 r.
class OffsideLineMessageParser : public SayMessageParser {
public:
    static constexpr char HEADER = 'o';
    static constexpr int LENGTH = 2;

    explicit OffsideLineMessageParser(std::shared_ptr<AudioMemory> memory);

    char header() const override { return HEADER; }
    int parse(int sender, double& dir, const char* message, const GameTime& current) override;

private:
    std::shared_ptr<AudioMemory> M_memory;
};

}  // namespace pelk

#endif
