#ifndef PELK_PARAM_RCSS_PARAM_PARSER_H
#define PELK_PARAM_RCSS_PARAM_PARSER_H

#include "pelk/param/param_parser.h"

#include <string>
#include <utility>
#include <vector>

namespace pelk {

// Reads a named parameter message of the server,
// "(type (name value)(name "text")...)", and applies its pairs to a ParamMap.
// The message is split once, at construction; a malformed message is
// reported and yields no pairs at all, so it changes no parameter.
class RCSSParamParser : public ParamParser {
public:
    // message: a zero-terminated text; null is taken as empty.
    explicit RCSSParamParser(const char* message);

    // Applies every pair; an unknown name or a bad value is reported and
    // skipped. False only when there are no pairs.
    bool parse(ParamMap& param_map) override;

    // The message's type word ("server_param", "player_param").
    const std::string& typeName() const { return M_type_name; }
    // (name, value) in message order; quotes around string values removed.
    const std::vector<std::pair<std::string, std::string>>& pairs() const { return M_pairs; }

private:
    bool split(const std::string& message);
    static std::string cleanString(const std::string& value);

    std::string M_type_name;
    std::vector<std::pair<std::string, std::string>> M_pairs;
};

}  // namespace pelk

#endif
