/*
 * Turns a run's program name, versions and options into one line of blank-separated words, and
 * reads such a line back. make encodes the program name and the option values so that none
 * contains a blank, which lets parse split the line with plain stream extraction and decode the
 * pieces afterwards. encode and decode must therefore stay exact inverses.
 */
#include "pelk/trace/trace_header.h"

#include "pelk/param/param_map.h"
#include "pelk/version.h"

#include <cstdio>
#include <sstream>

namespace pelk {

namespace {

std::string encode(const std::string& value)
{
    std::string out;
    // Unsigned, so that bytes from 0x80 up compare above 0x7f and print as two digits. "a b%"
    // becomes "a%20b%25".
    for (const unsigned char c : value) {
        if (c <= ' ' || c == '%' || c >= 0x7f) {
            char escaped[4];
            std::snprintf(escaped, sizeof(escaped), "%%%02X", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

bool decode(const std::string& text, std::string& value)
{
    value.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            value += text[i];
            continue;
        }
        // Refuses an escape cut off by the end of the text, such as "%4", before its digits are
        // read. "%41" passes and gives 4 * 16 + 1 = 65, the letter A.
        if (i + 2 >= text.size() || hexDigit(text[i + 1]) < 0 || hexDigit(text[i + 2]) < 0) {
            return false;
        }
        value += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
        i += 2;
    }
    return true;
}

}  // namespace

std::string TraceHeader::make(const std::string& program, double version, const ParamMap& options)
{
    std::ostringstream os;
    // An empty name would leave no first word and shift the others, so parse would reject the
    // line.
    os << encode(program.empty() ? std::string("coach") : program) << " pelk " << PELK_VERSION_STRING << " protocol "
       << version;
    for (const ParamPtr& param : options.parameters()) {
        std::ostringstream value;
        param->printValue(value);
        std::string text = value.str();
        // Text values print quoted; the header holds them as they are.
        if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
            // The size test keeps a lone quote from counting as both the opening and the closing
            // one.
            text = text.substr(1, text.size() - 2);
        }
        os << " --" << param->longName() << '=' << encode(text);
    }
    return os.str();
}

bool TraceHeader::parse(const std::string& text)
{
    M_program.clear();
    M_options.clear();
    M_error.clear();

    std::istringstream words(text);
    std::string program;
    std::string pelk;
    std::string library_version;
    std::string protocol;
    std::string protocol_version;
    if (!(words >> program >> pelk >> library_version >> protocol >> protocol_version) || pelk != "pelk"
        || protocol != "protocol") {
        M_error = "not a trace header of this library";
        return false;
    }
    if (!decode(program, M_program)) {
        M_error = "damaged program name";
        return false;
    }
    std::string word;
    while (words >> word) {
        const std::string::size_type equals = word.find('=');
        std::string value;
        // The first '=' ends the name, so a value may contain more of them; an equals position of
        // 2 means an empty name. In "--team_name=A%20B" it is 11, giving team_name and "A B".
        if (word.compare(0, 2, "--") != 0 || equals == std::string::npos || equals == 2
            || !decode(word.substr(equals + 1), value)) {
            M_error = "damaged option [" + word.substr(0, 64) + "]";
            // Drops the options read before the damaged one, so a caller never sees part of a set.
            M_options.clear();
            return false;
        }
        M_options.emplace_back(word.substr(2, equals - 2), value);
    }
    return true;
}

}  // namespace pelk
