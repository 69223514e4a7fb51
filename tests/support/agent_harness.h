#ifndef TESTS_SUPPORT_AGENT_HARNESS_H
#define TESTS_SUPPORT_AGENT_HARNESS_H

// A coach agent driven in-process against the fake server, one burst at a time.

#include "pelk/coach/coach_agent.h"
#include "pelk/net/basic_client.h"
#include "pelk/trace/trace_record.h"

#include "support/fake_server.h"
#include "support/output_capture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/select.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace pelk_test {

// Records the game time of every decision. Its team is KESTRO_base unless
// told otherwise, as in the recorded traces.
class RecordingCoach : public pelk::CoachAgent {
public:
    RecordingCoach() : pelk::CoachAgent("KESTRO_base") {}

    std::vector<pelk::GameTime> decisions;
    std::vector<std::string> refused;  // freeform messages the server refused

protected:
    void actionImpl() override { decisions.push_back(currentTime()); }
    void handleFreeformRefused(const std::string& message) override { refused.push_back(message); }
};

inline bool waitReadable(int fd, int timeout_ms)
{
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(fd, &fds);
    timeval tv{timeout_ms / 1000, (timeout_ms % 1000) * 1000};
    return select(fd + 1, &fds, nullptr, nullptr, &tv) == 1;
}

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The lines of a message trace that record what was received: without the
// header (H) and the commands the coach sent (S).
inline std::string receivedRecords(const std::string& trace)
{
    std::string kept;
    std::istringstream lines(trace);
    std::string line;
    pelk::TraceRecord record;
    while (std::getline(lines, line)) {
        record.parse(line);
        if (record.kind() == pelk::TraceRecord::HEADER || record.kind() == pelk::TraceRecord::SENT) {
            continue;
        }
        kept += line + "\n";
    }
    return kept;
}

// A global view with the two goals and a ball at rest on the centre spot.
inline std::string seeGlobal(long cycle)
{
    return "(see_global " + std::to_string(cycle) + " ((g l) -52.5 0) ((g r) 52.5 0) ((b) 0 0 0 0))";
}

// A coach registered with the fake server. start() reads the options (the
// server's address and a temporary log directory come first), connects and
// takes the init command off the server.
template <typename Coach>
class AgentFixture : public ::testing::Test {
protected:
    void start(std::vector<std::string> extra = {})
    {
        ASSERT_TRUE(server.ok());
        std::vector<std::string> args = {"coach", "--host", "127.0.0.1", "--port", std::to_string(server.port()),
                                         "--log_dir", dir.path()};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<const char*> argv;
        for (const std::string& a : args) {
            argv.push_back(a.c_str());
        }
        {
            OutputCapture banner;
            ASSERT_TRUE(coach.init(&client, static_cast<int>(argv.size()), argv.data()));
        }
        ASSERT_TRUE(coach.handleStart());
        const auto init = server.receiveText(2000);
        ASSERT_TRUE(init.has_value());
        init_text = *init;
    }

    // The server sends each text; the coach drains them as one burst.
    void burst(const std::vector<std::string>& messages)
    {
        for (const std::string& m : messages) {
            ASSERT_TRUE(server.send(m));
        }
        ASSERT_TRUE(waitReadable(client.socketFd(), 2000));
        coach.handleMessage();
    }

    // Every command the coach has sent since the last call.
    std::vector<std::string> sent(int timeout_ms = 100)
    {
        std::vector<std::string> texts;
        while (auto text = server.receiveText(timeout_ms)) {
            texts.push_back(*text);
        }
        return texts;
    }

    TempDir dir;
    FakeServer server;
    pelk::BasicClient client;
    Coach coach;
    std::string init_text;
};

using AgentTest = AgentFixture<RecordingCoach>;
using Texts = std::vector<std::string>;

}  // namespace pelk_test

#endif
