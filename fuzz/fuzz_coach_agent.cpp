// The coach fed arbitrary server messages in sequence: the whole dispatch,
// the world model, the type analyzer, the hearing and the fatigue model, and
// the team coach's own decisions (assignment, substitutions, announcements),
// offline. Input: one message per line. The first byte picks the protocol
// version (5 to 19, the ones the coach speaks: byte % 19 + 1, with 1 to 4
// moved up to 15 to 18), by (byte / 19) % 2 the type inference (classic,
// motion) and by (byte / 38) % 2 whether the substitution policy is on; it
// is not part of any message.

#include "fuzz_support.h"

#include "kestro_coach.h"
#include "pelk/net/basic_client.h"

#include <memory>
#include <string>

namespace {

// The team coach, with its say-message parsers; after its own decisions it
// reads the world model the way any coach does and sends what a coach sends.
class FuzzCoach : public KestroCoach {
public:
    using pelk::CoachAgent::parseMessage;

protected:
    void actionImpl() override
    {
        KestroCoach::actionImpl();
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
    const char* substitutions = (data[0] / 38) % 2 == 0 ? "none" : "fatigue,cards";
    const char* argv[] = {"fuzz_coach_agent", "--client_source_type", "MAT", "--version", version.c_str(),
                          "--type_inference", inference, "--substitutions", substitutions, "--substitutions_from", "1"};

    pelk::BasicClient client;
    FuzzCoach coach;
    if (!coach.init(&client, 11, argv)) {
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
