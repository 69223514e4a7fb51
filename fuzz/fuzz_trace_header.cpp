// The header of a replayed trace: the input as a trace file whose first line
// the coach agent reads at start-up, taking the options it names.

#include "fuzz_support.h"

#include "pelk/coach/coach_agent.h"
#include "pelk/trace/trace_header.h"
#include "pelk/net/basic_client.h"

#include <string>

namespace {

class HeaderCoach : public pelk::CoachAgent {
protected:
    void actionImpl() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The header reader alone, on the input as one line.
    pelk::TraceHeader header;
    if (header.parse(std::string(reinterpret_cast<const char*>(data), size))) {
        for (const auto& option : header.options()) {
            if (option.first.empty()) {
                __builtin_trap();  // "--=value" is not an option
            }
        }
    }

    // The agent's start-up from a trace with that header.
    const pelk_fuzz::ScratchFile& file = pelk_fuzz::scratchFile();
    file.write(data, size);
    const std::string path = file.path();
    const char* argv[] = {"kestro_coach", "--replay", path.c_str()};
    pelk::BasicClient client;
    HeaderCoach coach;
    coach.init(&client, 3, argv);
    return 0;
}
