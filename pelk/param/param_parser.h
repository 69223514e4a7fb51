#ifndef PELK_PARAM_PARAM_PARSER_H
#define PELK_PARAM_PARAM_PARSER_H

namespace pelk {

class ParamMap;

// Turns some text into name/value pairs and applies them to a ParamMap.
// A parser never registers parameters: names the map does not hold are
// skipped. Values are converted by the parameters themselves, so a bad
// value never changes its variable. Bad input is reported on std::cerr;
// no parser throws.
class ParamParser {
public:
    virtual ~ParamParser() = default;

    // Applies what was read; the meaning of the result is the parser's own.
    virtual bool parse(ParamMap& param_map) = 0;
};

}  // namespace pelk

#endif
