// Entry point of the coach program.

#include "kestro_coach.h"

#include "pelk/net/basic_client.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace {

KestroCoach agent;

const char* const PROGRAM_BANNER =
    "*****************************************************************\n"
    " kestro_coach: the online coach of team KESTRO\n"
    " Copyright 2026 the KESTRO team\n"
    " written by the KESTRO developers\n"
    " Released under the MIT License.\n"
    "-----------------------------------------------------------------\n"
    " built on the pelk base team framework\n"
    "*****************************************************************\n";

// The handler only records the signal; the loop notices it and runs the exit path.
extern "C" void onTerminationSignal(int signal_number)
{
    pelk::BasicClient::requestStop(signal_number);
}

bool installSignalHandlers()
{
    const int signals[] = {SIGINT, SIGTERM, SIGHUP};
    for (int sig : signals) {
        struct sigaction action;
        std::memset(&action, 0, sizeof(action));
        action.sa_handler = onTerminationSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        if (sigaction(sig, &action, nullptr) != 0) {
            std::cerr << "main_coach: " << __LINE__ << ": could not set signal handler: " << std::strerror(errno)
                      << std::endl;
            return false;
        }
    }
    return true;
}

// The exit path of a termination signal: goodbye to the server, status 1
// (EXIT_SIGNAL).
// The loggers are flushed and closed by their destructors at exit.
[[noreturn]] void exitKilled()
{
    std::cerr << "Killed. Exiting..." << std::endl;
    agent.handleExit();
    std::exit(pelk::EXIT_SIGNAL);
}

}  // namespace

int main(int argc, char** argv)
{
    if (!installSignalHandlers()) {
        return 1;
    }

    int status = 0;
    {
        pelk::BasicClient client;
        if (agent.init(&client, argc, argv)) {
            std::cout << PROGRAM_BANNER << std::flush;
            if (pelk::BasicClient::stopRequested() == 0) {
                client.run(&agent);
            }
            if (pelk::BasicClient::stopRequested() != 0) {
                exitKilled();
            }
        }
        status = agent.exitStatus();
    }
    return status;
}
