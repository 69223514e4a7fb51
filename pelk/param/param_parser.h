#ifndef PELK_PARAM_PARAM_PARSER_H
#define PELK_PARAM_PARAM_PARSER_H

#include <string>

namespace pelk {

class ParamMap;

// An option whose value a parser could not apply: kept by the option parsers
// (command line, configuration file) for their caller to report.
struct ParamRejection {
    std::string name;      // the parameter's long name
    std::string value;     // the text refused; empty when there was none
    bool missing = false;  // written without a value
    int line = 0;          // the line of a file that holds it; 0 on the command line
    std::string expected;  // what the parameter takes ("an integer", ...)
};

// Turns some text into name/value pairs and applies them to a ParamMap.
// A parser never registers parameters: names the map does not hold are
// skipped. Values are converted by the parameters themselves, so a bad
// value never changes its variable. No parser throws. The parser of server
// messages reports bad input on std::cerr; the option parsers keep what they
// refused (ParamRejection) and leave the report to their caller.
class ParamParser {
public:
    virtual ~ParamParser() = default;

    // Applies what was read; the meaning of the result is the parser's own.
    virtual bool parse(ParamMap& param_map) = 0;
};

}  // namespace pelk

#endif
