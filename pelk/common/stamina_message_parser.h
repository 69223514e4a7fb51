#ifndef PELK_COMMON_STAMINA_MESSAGE_PARSER_H
#define PELK_COMMON_STAMINA_MESSAGE_PARSER_H

#include "pelk/common/say_message_parser.h"

#include <memory>

namespace pelk {

class AudioMemory;

// Stamina item: "s" and the sender's stamina ratio (0..1) in one character.
// The ratio is stored; stamina = ratio * stamina_max is only logged.
class StaminaMessageParser : public SayMessageParser {
public:
    static constexpr char HEADER = 's';
    static constexpr int LENGTH = 2;

    explicit StaminaMessageParser(std::shared_ptr<AudioMemory> memory);

    char header() const override { return HEADER; }
    int parse(int sender, double& dir, const char* message, const GameTime& current) override;

private:
    std::shared_ptr<AudioMemory> M_memory;
};

}  // namespace pelk

#endif
