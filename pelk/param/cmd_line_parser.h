#ifndef PELK_PARAM_CMD_LINE_PARSER_H
#define PELK_PARAM_CMD_LINE_PARSER_H

#include "pelk/param/param_parser.h"

#include <cstddef>
#include <list>
#include <ostream>
#include <string>
#include <vector>

namespace pelk {

// Applies program arguments to a ParamMap. Long options are written
// "--name", where '-' and '_' are the same character ("--log-dir" is
// "--log_dir"); short ones "-n". Every option but a switch takes the next
// argument as its value, unless that argument starts with "--": then the
// option has no value, which a yes/no option takes as yes. Options are
// removed from args() as they are applied, so one parser can feed several
// maps in turn; options whose value was missing or refused are removed too
// (a refused value with them) and kept in rejections(). What no map knew
// stays in args(); unknownOptions() and strayWords() sort it for a report.
// The parser writes nothing to any stream.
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
    // The options whose value was missing or refused, in order, with
    // repetitions; rejectedNames() holds their long names alone.
    const std::vector<ParamRejection>& rejections() const { return M_rejections; }
    const std::vector<std::string>& rejectedNames() const { return M_rejected_names; }

    // The remaining arguments that look like options, in order; each with the
    // word that directly followed it on the command line, when that word is
    // no option and is left too (the value an option of another program
    // takes): {"--no_such 7", "-x"}.
    std::vector<std::string> unknownOptions() const;
    // The remaining words that are no options and follow no unknown option:
    // words nothing takes, such as a stray "foo".
    std::vector<std::string> strayWords() const;
    // "--name" of the known option that the unknown option arg most resembles
    // (by edit distance, letter case and '-' / '_' aside), among the long
    // names of every map parsed so far; empty when none is close enough.
    std::string nearestOption(const std::string& arg) const;

private:
    struct Arg {
        std::string text;
        std::size_t index;  // its place on the command line, after splitting
    };

    void addArg(const std::string& text);
    void reject(const std::string& name, const std::string& value, bool missing, const char* expected);
    void rebuildViews();

    std::list<Arg> M_entries;
    std::list<std::string> M_args;
    std::vector<std::string> M_positional_args;
    std::vector<std::string> M_parsed_names;
    std::vector<ParamRejection> M_rejections;
    std::vector<std::string> M_rejected_names;
    std::vector<std::string> M_known_names;  // long names of every map parsed, first registration order
};

}  // namespace pelk

#endif
