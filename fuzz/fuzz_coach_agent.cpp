// The coach agent fed arbitrary server messages in sequence: the whole
// dispatch, the world model, the type analyzer and the hearing, offline.
// Input: one message per line. The first byte picks the protocol version
// (5 to 19, the ones the coach speaks: byte % 19 + 1, with 1 to 4 moved up
// to 15 to 18) and, by its value from 19 on, the type inference (classic
// below, motion above); it is not part of any message.

#include "fuzz_support.h"

#include "pelk/coach/coach_agent.h"
#include "pelk/common/audio_memory.h"
#include "pelk/common/coach_say_message_parsers.h"
#include "pelk/net/basic_client.h"

#include <memory>
#include <string>

namespace {

// Registers the coach's say-message parsers; each decision reads the world
// model the way a coach does and answers with the commands a coach sends.
class FuzzCoach : public pelk::CoachAgent {
public:
    FuzzCoach()
    {
        using namespace pelk;
        const std::shared_ptr<AudioMemory> memory = std::make_shared<AudioMemory>();
        mutableWorld().setAudioMemory(memory);
        for (const auto& parser : createCoachSayMessageParsers(memory)) {
            addSayMessageParser(parser);
        }
    }

    using pelk::CoachAgent::parseMessage;

protected:
    void actionImpl() override
    {
        const pelk::SideId their = world().ourSide() == pelk::LEFT ? pelk::RIGHT : pelk::LEFT;
        std::string text = "(player_types";
        for (int unum = 1; unum <= 11; ++unum) {
            text += " (" + std::to_string(unum) + " " + std::to_string(world().playerTypeId(their, unum)) + ")";
        }
        text += ")";
        doSayFreeform(text);
        doChangePlayerType(2, 1);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    int number = data[0] % 19 + 1;
    if (number < 5) {
        number += 14;
    }
    const std::string version = std::to_string(number);
    const char* inference = (data[0] / 19) % 2 == 0 ? "classic" : "motion";
    const char* argv[] = {"fuzz_coach_agent", "--client_source_type", "MAT", "--version", version.c_str(),
                          "--type_inference", inference};

    pelk::BasicClient client;
    FuzzCoach coach;
    if (!coach.init(&client, 7, argv)) {
        return 0;
    }
    client.setServerAlive(true);
    for (const std::string& line : pelk_fuzz::splitLines(data + 1, size - 1)) {
        coach.parseMessage(line.c_str());
        // A wait that expires right after the message: runs a due decision
        // and answers a pending think.
        coach.handleTimeout(1, 0);
    }
    return 0;
}
