#ifndef PELK_COMMON_RECOVERY_MESSAGE_PARSER_H
#define PELK_COMMON_RECOVERY_MESSAGE_PARSER_H

#include "pelk/common/say_message_parser.h"

#include <memory>

namespace pelk {

class AudioMemory;

// Recovery item: "r" and the sender's recovery ratio in one character. The
// ratio is stored; recover_min + ratio * (recover_init - recover_min) is only
// logged.
class RecoveryMessageParser : public SayMessageParser {
public:
    static constexpr char HEADER = 'r';
    static constexpr int LENGTH = 2;

    explicit RecoveryMessageParser(std::shared_ptr<AudioMemory> memory);

    char header() const override { return HEADER; }
    int parse(int sender, double& dir, const char* message, const GameTime& current) override;

private:
    std::shared_ptr<AudioMemory> M_memory;
};

}  // namespace pelk

#endif
