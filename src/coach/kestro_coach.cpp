#include "kestro_coach.h"

#include "pelk/param/cmd_line_parser.h"
#include "pelk/param/param_map.h"

#include <iostream>

KestroCoach::KestroCoach() = default;

KestroCoach::~KestroCoach() = default;

bool KestroCoach::initImpl(pelk::CmdLineParser& cmd_parser)
{
    const bool result = pelk::CoachAgent::initImpl(cmd_parser);

    // The application has no options of its own; its group only serves the help.
    pelk::ParamMap my_options("");
    cmd_parser.parse(my_options);

    if (cmd_parser.count("help") > 0) {
        my_options.printHelp(std::cout, true);
        return false;
    }

    if (cmd_parser.args().size() != cmd_parser.positionalArgs().size()) {
        std::cerr << "coach: ***WARNING*** detected unsupported options: ";
        cmd_parser.printUnparsed(std::cerr);
        std::cerr << std::endl;
    }

    return result;
}

void KestroCoach::actionImpl()
{
    // The team's decisions come here.
}
