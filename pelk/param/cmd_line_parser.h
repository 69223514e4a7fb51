#ifndef PELK_PARAM_CMD_LINE_PARSER_H
#define PELK_PARAM_CMD_LINE_PARSER_H

#include "pelk/param/param_parser.h"

#include <list>
#include <ostream>
#include <string>
#include <vector>

namespace pelk {

// Applies program arguments to a ParamMap. Long options are written
// "--name", short ones "-n"; every option but a switch takes the next
// argument as its value, unless that argument starts with "--": then the
// option has no value. An option without a value is reported, except a
// yes/no option, which then means yes. Options are removed from args() as
// they are applied, so one parser can feed several maps in turn; what no map
// knew, and options whose value was missing or refused, stay in args() for
// the caller to report.
class CmdLineParser : public ParamParser {
public:
    // Takes argv[1] .. argv[argc-1]. An argument "-name=value" (or
    // "--name=value") is split in two at its first '=', unless that '='
    // is its first or last character or follows a quote; a lone "=" is dropped.
    CmdLineParser(int argc, const char* const* argv);
    // Takes the arguments as they are, without splitting.
    explicit CmdLineParser(const std::list<std::string>& args);

    // Applies every option the map knows; true when no argument is left.
    bool parse(ParamMap& param_map) override;

    // How many times an option with this long name was applied so far.
    int count(const std::string& long_name) const;

    // Every argument not yet consumed, each followed by one blank; flushed.
    void printUnparsed(std::ostream& os) const;

    const std::list<std::string>& args() const { return M_args; }
    // After each parse: the remaining arguments that do not look like options.
    const std::vector<std::string>& positionalArgs() const { return M_positional_args; }
    // Long names of all options applied, in order, with repetitions.
    const std::vector<std::string>& parsedNames() const { return M_parsed_names; }
    // Long names of the options whose value was missing or refused (each
    // reported on std::cerr), in order, with repetitions.
    const std::vector<std::string>& rejectedNames() const { return M_rejected_names; }

private:
    std::list<std::string> M_args;
    std::vector<std::string> M_positional_args;
    std::vector<std::string> M_parsed_names;
    std::vector<std::string> M_rejected_names;
};

}  // namespace pelk

#endif
