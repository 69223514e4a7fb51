#include "pelk/coach/soccer_agent.h"

#include "pelk/net/basic_client.h"
#include "pelk/param/cmd_line_parser.h"
#include "pelk/version.h"

#include <cassert>
#include <iostream>

namespace pelk {

namespace {

const char* const FRAMEWORK_BANNER =
    "*****************************************************************\n"
    " pelk: an online coach framework for 2D soccer simulation\n"
    " version " PELK_VERSION_STRING "\n"
    " Copyright (C) the pelk developers. MIT License.\n"
    "*****************************************************************\n";

}  // namespace

bool SoccerAgent::init(BasicClient* client, int argc, const char* const* argv)
{
    std::cout << FRAMEWORK_BANNER << std::flush;

    assert(client);
    M_client = client;
    if (argc > 0 && argv && argv[0]) {
        M_program_name = argv[0];
        const std::string::size_type slash = M_program_name.rfind('/');
        if (slash != std::string::npos) {
            M_program_name.erase(0, slash + 1);
        }
    }

    CmdLineParser cmd_parser(argc, argv);
    if (!initImpl(cmd_parser)) {
        M_client->setServerAlive(false);
        return false;
    }
    return true;
}

}  // namespace pelk
