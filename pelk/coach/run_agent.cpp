#include "pelk/coach/run_agent.h"

#include "pelk/coach/coach_agent.h"
#include "pelk/net/basic_client.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>

namespace pelk {

namespace {

const int TERMINATION_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};
constexpr std::size_t SIGNAL_COUNT = sizeof(TERMINATION_SIGNALS) / sizeof(TERMINATION_SIGNALS[0]);

// The handler only records the signal; the loop notices it and runs the exit path.
extern "C" void onTerminationSignal(int signal_number)
{
    BasicClient::requestStop(signal_number);
}

// Installs the handler for every termination signal, keeping the previous
// actions in previous; restores what it changed and returns false after one
// line when one cannot be installed.
bool installSignalHandlers(struct sigaction (&previous)[SIGNAL_COUNT])
{
    for (std::size_t i = 0; i < SIGNAL_COUNT; ++i) {
        struct sigaction action;
        std::memset(&action, 0, sizeof(action));
        action.sa_handler = onTerminationSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        if (sigaction(TERMINATION_SIGNALS[i], &action, &previous[i]) != 0) {
            std::cerr << "coach: ***ERROR*** cannot set the signal handlers: " << std::strerror(errno) << std::endl;
            for (std::size_t j = 0; j < i; ++j) {
                sigaction(TERMINATION_SIGNALS[j], &previous[j], nullptr);
            }
            return false;
        }
    }
    return true;
}

// Puts the previous handlers back when the run is over, however it ends.
class SignalHandlersRestorer {
public:
    explicit SignalHandlersRestorer(const struct sigaction (&previous)[SIGNAL_COUNT]) : M_previous(previous) {}
    ~SignalHandlersRestorer()
    {
        for (std::size_t i = 0; i < SIGNAL_COUNT; ++i) {
            sigaction(TERMINATION_SIGNALS[i], &M_previous[i], nullptr);
        }
    }
    SignalHandlersRestorer(const SignalHandlersRestorer&) = delete;
    SignalHandlersRestorer& operator=(const SignalHandlersRestorer&) = delete;

private:
    const struct sigaction (&M_previous)[SIGNAL_COUNT];
};

}  // namespace

int runAgent(CoachAgent& agent, int argc, const char* const* argv, const std::function<void()>& on_started)
{
    struct sigaction previous[SIGNAL_COUNT];
    if (!installSignalHandlers(previous)) {
        return EXIT_SIGNAL;
    }
    const SignalHandlersRestorer restorer(previous);

    BasicClient client;
    if (!agent.init(&client, argc, argv)) {
        return agent.exitStatus();
    }
    if (on_started) {
        on_started();
    }
    if (BasicClient::stopRequested() == 0) {
        client.run(&agent);
    }
    if (BasicClient::stopRequested() != 0) {
        // The loop leaves the exit path of a signal to its caller.
        std::cerr << "Killed. Exiting..." << std::endl;
        agent.handleExit();
        return EXIT_SIGNAL;
    }
    return agent.exitStatus();
}

}  // namespace pelk
