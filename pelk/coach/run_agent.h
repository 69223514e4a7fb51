#ifndef PELK_COACH_RUN_AGENT_H
#define PELK_COACH_RUN_AGENT_H

#include <functional>

namespace pelk {

class CoachAgent;

// The whole life of a coach program, for its main():
//
//   int main(int argc, char** argv)
//   {
//       MyCoach coach;
//       return pelk::runAgent(coach, argc, argv);
//   }
//
// In turn: installs handlers of SIGINT, SIGTERM and SIGHUP that only record
// the signal (BasicClient::requestStop); reads the options (agent.init with a
// client of its own); calls on_started, when given, once the options are
// accepted (the place of a program's banner); runs the client loop, which
// connects, registers and coaches (or replays) until the run ends. On a
// termination signal once the options are accepted (or while they are read),
// the loop stops, or does not start, and the exit path runs: "Killed.
// Exiting..." on std::cerr, the agent's handleExit (goodbye to the server),
// status EXIT_SIGNAL.
//
// Returns the program's exit status (CoachExitStatus, coach_agent.h):
// agent.exitStatus() (EXIT_RAN after a run and after --help; EXIT_BAD_OPTION
// for options it cannot start with; EXIT_NO_SERVER ... EXIT_NO_TRACE for a
// run that could not start), EXIT_SIGNAL after a signal, and EXIT_SIGNAL
// after one line on std::cerr when the handlers cannot be installed. The
// previous handlers are back in place when it returns. One call per program
// at a time: the stop request is process-wide.
int runAgent(CoachAgent& agent, int argc, const char* const* argv,
             const std::function<void()>& on_started = std::function<void()>());

}  // namespace pelk

#endif
