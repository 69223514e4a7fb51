#ifndef PELK_AUDIO_SAY_MESSAGE_PARSER_H
#define PELK_AUDIO_SAY_MESSAGE_PARSER_H

#include "pelk/common/game_time.h"

#include <cstddef>
#include <cstdint>

namespace pelk {

// Decodes one kind of item of a teammate's say message. An item starts with
// the kind's header character, followed by a fixed number of characters of
// the say-message alphabet; items are written back to back in one body.
//
// parse() is given the text from the item's header to the end of the body
// (NUL-terminated) and returns
//   0  when the text does not start with this parser's header (nothing done),
//  -1  when the item is malformed (reported on std::cerr and/or the debug
//      log; nothing is stored),
//   n  the item's length, header included, after storing what it carried.
// It never reads past the terminating NUL. Parsers keep no state between
// calls; one built with an empty memory decodes and reports but stores nothing.
class SayMessageParser {
public:
    virtual ~SayMessageParser();

    virtual char header() const = 0;
    // sender: the speaker's uniform number; dir: its direction (unused here).
    virtual int parse(int sender, double& dir, const char* message, const GameTime& current) = 0;

protected:
    // Debug-log level of the parsing records.
    static constexpr std::int32_t LOG_LEVEL = 0x2;

    // True when message holds fewer than len characters; reads at most len.
    static bool shorterThan(const char* message, std::size_t len);
};

}  // namespace pelk

#endif
