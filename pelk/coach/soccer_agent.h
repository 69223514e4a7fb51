#ifndef PELK_COACH_SOCCER_AGENT_H
#define PELK_COACH_SOCCER_AGENT_H

#include "pelk/net/client_handler.h"

#include <string>

namespace pelk {

class BasicClient;
class CmdLineParser;

// Base of agents driven by the client loop (see ClientHandler): reads the
// command line before the loop starts.
class SoccerAgent : public ClientHandler {
public:
    // Prints the framework banner, stores the client (never null) and reads
    // the options through initImpl. False means: do not start; the client's
    // server is then marked not alive. After a successful initImpl, what no
    // option map took is reported on std::cerr, and the start goes on: one
    // line for the unknown options (with the known option each one most
    // resembles, when one is close), one for the words that are no options.
    // Team start scripts give the players and the coach one command line, so
    // options of the players are no error here.
    bool init(BasicClient* client, int argc, const char* const* argv);

    // Reads options; false stops the program before connecting.
    virtual bool initImpl(CmdLineParser& cmd_parser) = 0;

    // The program's name as it was started (without its folder).
    const std::string& programName() const { return M_program_name; }

protected:
    // Text from outside, shown on one line: control characters become '?'.
    static std::string printable(const std::string& text);

    BasicClient* M_client = nullptr;
    std::string M_program_name;
};

}  // namespace pelk

#endif
