/*
 * Declares the parser for a wait request, which matches on its header alone and reports to an
 * audio memory it shares with its other owners.
 */
#ifndef PELK_COMMON_WAIT_REQUEST_MESSAGE_PARSER_H
#define PELK_COMMON_WAIT_REQUEST_MESSAGE_PARSER_H

#include "pelk/common/say_message_parser.h"

#include <memory>

namespace pelk {

// A forward declaration is enough for the shared_ptr member; calling the memory needs the full
// header.
class AudioMemory;

// Wait request item: the single character "w".
class WaitRequestMessageParser : public SayMessageParser {
public:
    static constexpr char HEADER = 'w';
    static constexpr int LENGTH = 1;

    explicit WaitRequestMessageParser(std::shared_ptr<AudioMemory> memory);

    char header() const override { return HEADER; }
    int parse(int sender, double& dir, const char* message, const GameTime& current) override;

private:
    std::shared_ptr<AudioMemory> M_memory;
};

}  // namespace pelk

#endif
