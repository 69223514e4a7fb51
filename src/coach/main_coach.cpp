// Entry point of the coach program.

#include "kestro_coach.h"

#include "pelk/coach/run_agent.h"

#include <iostream>

namespace {

const char* const PROGRAM_BANNER =
    "*****************************************************************\n"
    " kestro_coach: the online coach of team KESTRO\n"
    " Copyright 2026 the KESTRO team\n"
    " written by the KESTRO developers\n"
    " Released under the MIT License.\n"
    "-----------------------------------------------------------------\n"
    " built on the pelk base team framework\n"
    "*****************************************************************\n";

}  // namespace

int main(int argc, char** argv)
{
    // The loggers are flushed and closed by their destructors at exit.
    KestroCoach agent;
    return pelk::runAgent(agent, argc, argv, [] { std::cout << PROGRAM_BANNER << std::flush; });
}
