/*
 * Turns a server message of named pairs into (name, value) strings and hands them to a ParamMap.
 * The constructor runs split, which cuts the text by searching for brackets, blanks and quotes and
 * passes each raw value through cleanString into M_pairs. parse later looks each name up in the
 * map and lets the parameter found convert its own text. The two stages share only M_pairs, so an
 * empty list is how parse learns that splitting failed.
 */
#include "pelk/param/rcss_param_parser.h"

#include "pelk/param/param_map.h"

#include <cstdio>
#include <iostream>

namespace pelk {

namespace {

// Replaces every occurrence of `from` in `text` by `to`.
void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // `from` must not be empty, since an empty string is found at once at the same place again.
    // The search resumes behind the inserted text, so a `to` that contains `from` is not replaced
    // again.
    std::string::size_type pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        pos += to.size();
    }
}

}  // namespace

RCSSParamParser::RCSSParamParser(const char* message)
{
    const std::string text(message ? message : "");
    if (!split(text)) {
        // Pairs in front of the malformed spot are already stored by now; dropping them keeps half
        // a message from being applied.
        M_pairs.clear();
    }
}

bool RCSSParamParser::split(const std::string& message)
{
    char type_name[32] = "";
    int n_read = -1;
    // The width 31 leaves room for the terminating zero. %n is not counted in the result, so 1
    // means that the type word was read.
    if (std::sscanf(message.c_str(), " ( %31s %n", type_name, &n_read) != 1) {
        std::cerr << "***ERROR*** RCSSParamParser. "
                  << "Failed to parse parameter type name. " << message << std::endl;
        return false;
    }
    M_type_name = type_name;

    // Pairs are searched for after the type word and the blanks that follow it.
    std::string::size_type pos = n_read < 0 ? message.size() : static_cast<std::string::size_type>(n_read);
    while ((pos = message.find('(', pos)) != std::string::npos) {
        const std::string::size_type blank = message.find(' ', pos + 1);
        if (blank == std::string::npos) {
            std::cerr << "***ERROR*** RCSSParamParser. "
                      << "Failed to parse parameter name. " << message << std::endl;
            return false;
        }
        const std::string name = message.substr(pos + 1, blank - pos - 1);

        // Whichever comes first decides the form: a bracket ends a plain value, a quote opens a
        // string. In "(ball_decay 0.94)" the bracket comes first and the value is 0.94.
        const std::string::size_type end = message.find_first_of(")\"", blank);
        if (end == std::string::npos) {
            std::cerr << "***ERROR*** RCSSParamParser. "
                      << "Failed to parse parameter value for [" << name << "] in " << message << std::endl;
            return false;
        }

        std::string value;
        if (message[end] == ')') {
            value = message.substr(blank + 1, end - blank - 1);
            pos = end;
        } else {
            // Only a quote ends a string, so brackets inside the text do not cut the pair short.
            const std::string::size_type close = message.find('"', end + 1);
            if (close == std::string::npos) {
                std::cerr << "***ERROR*** RCSSParamParser. "
                          << "Failed to parse string parameter value for [" << name << "] in " << message
                          << std::endl;
                return false;
            }
            // Both quotes stay in the value, because cleanString recognises a string by them.
            value = message.substr(end, close - end + 1);
            pos = close + 1;
        }
        M_pairs.emplace_back(name, cleanString(value));
    }
    return true;
}

std::string RCSSParamParser::cleanString(const std::string& value)
{
    // A pair such as "(name )" gives an empty value, on which front() and back() would be
    // undefined.
    if (value.empty()) {
        return value;
    }
    const char first = value.front();
    const char last = value.back();
    if ((first == '\'' && last == '\'') || (first == '"' && last == '"')) {
        // A single quote character alone counts as both ends.
        std::string inner = value.size() >= 2 ? value.substr(1, value.size() - 2) : std::string();
        if (first == '\'') {
            replaceAll(inner, "\\'", "'");
        } else {
            replaceAll(inner, "\\\"", "\"");
        }
        return inner;
    }
    return value;
}

bool RCSSParamParser::parse(ParamMap& param_map)
{
    if (M_pairs.empty()) {
        return false;
    }
    for (const auto& pair : M_pairs) {
        const ParamPtr param = param_map.findByLongName(pair.first);
        // The lookup is tested first, so an unknown name never reaches parseValue. Either failure
        // is reported and the loop goes on with the next pair.
        if (!param || !param->parseValue(pair.second)) {
            std::cerr << "***ERROR*** RCSSParamParser. "
                      << "unknown parameter name or invalid value. name=[" << pair.first << "] value=["
                      << pair.second << "]" << std::endl;
        }
    }
    // True means that there were pairs to apply, even if some or all of them were rejected above.
    return true;
}

}  // namespace pelk
