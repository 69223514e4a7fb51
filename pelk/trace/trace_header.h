#ifndef PELK_TRACE_TRACE_HEADER_H
#define PELK_TRACE_TRACE_HEADER_H

#include <string>
#include <utility>
#include <vector>

namespace pelk {

class ParamMap;

// The text of a message trace's first record (TraceRecord::HEADER): the
// program that wrote it, the library's version, the protocol version and
// every option in effect, so that a replay can take what shapes the coach's
// decisions from the trace itself.
//
//   kestro_coach pelk 3.0.1 protocol 13 --team_name=KESTRO_base --version=13 ...
//
// Values are written with every blank, '%' and byte outside printable ASCII
// as %XX. A plain value type; reading outside text never throws.
class TraceHeader {
public:
    // The header of a run of program with these options.
    static std::string make(const std::string& program, double version, const ParamMap& options);

    // Reads a header line's text. False, with a reason in error(), for a
    // text that is not such a header; the options are then empty.
    bool parse(const std::string& text);

    const std::string& program() const { return M_program; }
    const std::string& error() const { return M_error; }
    // (long name, value) in the order written.
    const std::vector<std::pair<std::string, std::string>>& options() const { return M_options; }

private:
    std::string M_program;
    std::string M_error;
    std::vector<std::pair<std::string, std::string>> M_options;
};

}  // namespace pelk

#endif
