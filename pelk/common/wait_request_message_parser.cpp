/*
 * Recognises a one-character wait request and records who sent it and when; there is no payload to
 * decode, so parse never returns -1.
 */
#include "pelk/common/wait_request_message_parser.h"

#include "pelk/common/audio_memory.h"

#include <utility>

namespace pelk {

WaitRequestMessageParser::WaitRequestMessageParser(std::shared_ptr<AudioMemory> memory)
    : M_memory(std::move(memory))
{
}

int WaitRequestMessageParser::parse(int sender, double& /*dir*/, const char* message,
                                    const GameTime& current)
{
    if (*message != HEADER) {
        return 0;
    }
    // No length check is needed, since a matching header already proves the single character is
    // there.
    if (M_memory) {
        M_memory->setWaitRequest(sender, current);
    }
    return LENGTH;
}

}  // namespace pelk
