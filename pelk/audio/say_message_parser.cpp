/*
 * Gives the parsers a length check that stops after len characters, however long the body.
 */
#include "pelk/audio/say_message_parser.h"

#include <cstring>

namespace pelk {

SayMessageParser::~SayMessageParser() = default;

bool SayMessageParser::shorterThan(const char* message, std::size_t len)
{
    return ::strnlen(message, len) < len;
}

}  // namespace pelk
