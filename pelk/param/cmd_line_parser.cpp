#include "pelk/param/cmd_line_parser.h"

#include "pelk/param/param_map.h"

#include <algorithm>
#include <iostream>
#include <iterator>

namespace pelk {

namespace {

bool isLongOption(const std::string& arg) { return arg.compare(0, 2, "--") == 0; }

bool isShortOption(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

// Where "-name=value" is cut, or npos when the argument stays whole.
std::string::size_type splitPosition(const std::string& arg)
{
    const std::string::size_type pos = arg.find('=');
    if (pos == std::string::npos || pos == 0 || pos + 1 == arg.size() || arg[0] != '-') {
        return std::string::npos;
    }
    if (arg.find_first_of("\"'") <= pos) {
        return std::string::npos;
    }
    return pos;
}

}  // namespace

CmdLineParser::CmdLineParser(int argc, const char* const* argv)
{
    if (!argv) {
        return;
    }
    for (int i = 1; i < argc; ++i) {
        if (!argv[i]) {
            continue;
        }
        const std::string arg(argv[i]);
        if (arg == "=") {
            continue;
        }
        const std::string::size_type pos = splitPosition(arg);
        if (pos == std::string::npos) {
            M_args.push_back(arg);
        } else {
            M_args.push_back(arg.substr(0, pos));
            M_args.push_back(arg.substr(pos + 1));
        }
    }
}

CmdLineParser::CmdLineParser(const std::list<std::string>& args) : M_args(args) {}

bool CmdLineParser::parse(ParamMap& param_map)
{
    auto it = M_args.begin();
    while (it != M_args.end()) {
        std::string name;
        ParamPtr param;
        if (isLongOption(*it)) {
            name = it->substr(2);
            if (!name.empty()) {
                param = param_map.findByLongName(name);
            }
        } else if (isShortOption(*it)) {
            name = it->substr(1);
            param = param_map.findByShortName(name);
        } else {
            ++it;
            continue;
        }

        if (name.empty()) {
            std::cerr << "***ERROR*** CmdLineParser. Empty parameter name" << std::endl;
            ++it;
            continue;
        }
        if (!param) {
            ++it;
            continue;
        }

        if (param->isSwitch()) {
            param->parseValue("");
            M_parsed_names.push_back(param->longName());
            it = M_args.erase(it);
            continue;
        }

        const auto value_it = std::next(it);
        if (value_it == M_args.end() || isLongOption(*value_it)) {
            // A following option is never taken as the value.
            if (param->isYesNo() && param->parseValue("yes")) {
                M_parsed_names.push_back(param->longName());
                it = M_args.erase(it);
                continue;
            }
            std::cerr << "***ERROR*** CmdLineParser. No value for [--" << name << "]" << std::endl;
            M_rejected_names.push_back(param->longName());
            ++it;
            continue;
        }
        if (param->parseValue(*value_it)) {
            M_parsed_names.push_back(param->longName());
            it = M_args.erase(it, std::next(value_it));
        } else {
            std::cerr << "***ERROR*** CmdLineParser. Invalid value. name=[" << name << "] value=[" << *value_it
                      << "]" << std::endl;
            M_rejected_names.push_back(param->longName());
            it = value_it;
        }
    }

    M_positional_args.clear();
    for (const std::string& arg : M_args) {
        if (!isLongOption(arg) && !isShortOption(arg)) {
            M_positional_args.push_back(arg);
        }
    }
    return M_args.empty();
}

int CmdLineParser::count(const std::string& long_name) const
{
    return static_cast<int>(std::count(M_parsed_names.begin(), M_parsed_names.end(), long_name));
}

void CmdLineParser::printUnparsed(std::ostream& os) const
{
    for (const std::string& arg : M_args) {
        os << arg << ' ';
    }
    os.flush();
}

}  // namespace pelk
