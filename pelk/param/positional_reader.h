#ifndef PELK_PARAM_POSITIONAL_READER_H
#define PELK_PARAM_POSITIONAL_READER_H

#include <istream>

namespace pelk {

// Reads a chain of whitespace-separated values from a stream, as the
// positional forms of the server's parameter messages need:
//   PositionalReader read(is); read(a)(b)(c);
// A target is written only when its own extraction succeeded, so once one
// fails the rest keep their values (a failed extraction would otherwise
// store 0). Bools are read as the integers 0 or 1. The caller decides from
// the stream's state whether the whole message was read.
class PositionalReader {
public:
    explicit PositionalReader(std::istream& is) : M_is(is) {}

    template <typename T>
    PositionalReader& operator()(T& target)
    {
        T value{};
        if (M_is >> value) {
            target = value;
        }
        return *this;
    }

private:
    std::istream& M_is;
};

}  // namespace pelk

#endif
