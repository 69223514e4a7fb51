/*
 * Runs an agent's start-up ahead of the client loop: prints the banner, keeps the client and
 * program name, lets the derived class read its options through initImpl, then warns about
 * arguments nothing took. One parser object goes through initImpl first and the reporting second,
 * so the report covers what is left over. The result comes from initImpl alone; the warnings do
 * not change it.
 */
#include "pelk/coach/soccer_agent.h"

#include "pelk/net/basic_client.h"
#include "pelk/param/cmd_line_parser.h"
#include "pelk/version.h"

#include <cassert>
#include <iostream>
#include <utility>
#include <vector>

namespace pelk {

namespace {

const char* const FRAMEWORK_BANNER =
    "*****************************************************************\n"
    " pelk: an online coach framework for 2D soccer simulation\n"
    " version " PELK_VERSION_STRING "\n"
    " Copyright (C) the pelk developers. MIT License.\n"
    "*****************************************************************\n";

// The warnings about what no option map took; see init.
void reportUnusedArguments(const CmdLineParser& parser, std::string (*shown)(const std::string&))
{
    const std::vector<std::string> unknown = parser.unknownOptions();
    if (!unknown.empty()) {
        std::string line = "coach: ***WARNING*** detected unsupported options: ";
        std::vector<std::pair<std::string, std::string>> near;  // (unknown option, the known one it resembles)
        for (const std::string& option : unknown) {
            line += shown(option) + ' ';
            // An unknown option may carry its value after a blank, and just the name is looked up:
            // "-foo 3" gives "-foo". Without a blank, find returns npos and substr keeps the whole
            // text.
            const std::string name = option.substr(0, option.find(' '));
            const std::string known = parser.nearestOption(name);
            if (!known.empty()) {
                near.emplace_back(shown(name), known);
            }
        }
        if (!near.empty()) {
            // Drops the blank the loop left after the last option, so the semicolon follows it
            // directly.
            line.pop_back();
            line += "; did you mean ";
            // The test is on the unknown options, not on the suggestions: with two unknown options
            // and one suggestion, the reader still has to be told which option it is for.
            if (unknown.size() == 1) {
                line += near.front().second;
            } else {
                for (std::size_t i = 0; i < near.size(); ++i) {
                    line += (i > 0 ? ", " : "") + near[i].second + " for " + near[i].first;
                }
            }
            line += '?';
        }
        std::cerr << line << std::endl;
    }

    const std::vector<std::string> stray = parser.strayWords();
    if (!stray.empty()) {
        std::string line = "coach: ***WARNING*** ignored arguments that are not options:";
        for (const std::string& word : stray) {
            line += " [" + shown(word) + ']';
        }
        std::cerr << line << std::endl;
    }
}

}  // namespace

std::string SoccerAgent::printable(const std::string& text)
{
    std::string shown = text;
    for (char& c : shown) {
        // Without the cast, a platform with signed char would see bytes from 0x80 up as negative,
        // thus below 0x20, and turn UTF-8 text into question marks.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            c = '?';
        }
    }
    return shown;
}

bool SoccerAgent::init(BasicClient* client, int argc, const char* const* argv)
{
    std::cout << FRAMEWORK_BANNER << std::flush;

    assert(client);
    M_client = client;
    if (argc > 0 && argv && argv[0]) {
        M_program_name = argv[0];
        const std::string::size_type slash = M_program_name.rfind('/');
        if (slash != std::string::npos) {
            // For "bin/coach" the last slash is at index 3, so four characters go and "coach"
            // stays.
            M_program_name.erase(0, slash + 1);
        }
    }

    CmdLineParser cmd_parser(argc, argv);
    if (!initImpl(cmd_parser)) {
        M_client->setServerAlive(false);
        return false;
    }
    reportUnusedArguments(cmd_parser, &SoccerAgent::printable);
    return true;
}

}  // namespace pelk
