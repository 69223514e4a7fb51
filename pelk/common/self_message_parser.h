#ifndef PELK_COMMON_SELF_MESSAGE_PARSER_H
#define PELK_COMMON_SELF_MESSAGE_PARSER_H

#include "pelk/common/say_message_parser.h"

#include <memory>

namespace pelk {

class AudioMemory;

// Self item: "S" and 4 characters (one base-74 integer) holding the sender's
// stamina (22 steps of stamina_max / 22), body and position as in "P".
class SelfMessageParser : public SayMessageParser {
public:
    static constexpr char HEADER = 'S';
    static constexpr int LENGTH = 5;

    explicit SelfMessageParser(std::shared_ptr<AudioMemory> memory);

    char header() const override { return HEADER; }
    int parse(int sender, double& dir, const char* message, const GameTime& current) override;

private:
    std::shared_ptr<AudioMemory> M_memory;
};

}  // namespace pelk

#endif
