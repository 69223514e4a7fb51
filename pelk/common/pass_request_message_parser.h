#ifndef PELK_COMMON_PASS_REQUEST_MESSAGE_PARSER_H
#define PELK_COMMON_PASS_REQUEST_MESSAGE_PARSER_H

#include "pelk/common/say_message_parser.h"

#include <memory>

namespace pelk {

class AudioMemory;

// Pass request item: "h" and the requested position in the 3-character form.
class PassRequestMessageParser : public SayMessageParser {
public:
    static constexpr char HEADER = 'h';
    static constexpr int LENGTH = 4;

    explicit PassRequestMessageParser(std::shared_ptr<AudioMemory> memory);

    char header() const override { return HEADER; }
    int parse(int sender, double& dir, const char* message, const GameTime& current) override;

private:
    std::shared_ptr<AudioMemory> M_memory;
};

}  // namespace pelk

#endif
