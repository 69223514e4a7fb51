#ifndef PELK_COMMON_DEFENSE_LINE_MESSAGE_PARSER_H
#define PELK_COMMON_DEFENSE_LINE_MESSAGE_PARSER_H

#include "pelk/common/say_message_parser.h"

#include <memory>

namespace pelk {

class AudioMemory;

// Defense line item: "d" and a ratio r in one character; x = 42 r - 52,
// from -52 to -10: the mirror of the offside line, on the speaker's own half.
class DefenseLineMessageParser : public SayMessageParser {
public:
    static constexpr char HEADER = 'd';
    static constexpr int LENGTH = 2;

    explicit DefenseLineMessageParser(std::shared_ptr<AudioMemory> memory);

    char header() const override { return HEADER; }
    int parse(int sender, double& dir, const char* message, const GameTime& current) override;

private:
    std::shared_ptr<AudioMemory> M_memory;
};

}  // namespace pelk

#endif
