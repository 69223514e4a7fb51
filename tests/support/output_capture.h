/*
 * Swaps the buffers behind std::cout and std::cerr for in-memory ones and restores them on
 * destruction, so nested captures must end in reverse order.
 */
#ifndef TESTS_SUPPORT_OUTPUT_CAPTURE_H
#define TESTS_SUPPORT_OUTPUT_CAPTURE_H

#include <iostream>
#include <sstream>
#include <string>

namespace pelk_test {

// Captures what is written to std::cout and std::cerr while it lives.
class OutputCapture {
public:
    OutputCapture()
        : M_old_out(std::cout.rdbuf(M_out.rdbuf())), M_old_err(std::cerr.rdbuf(M_err.rdbuf()))
    {
    }
    ~OutputCapture()
    {
        std::cout.rdbuf(M_old_out);
        std::cerr.rdbuf(M_old_err);
    }
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;

    std::string out() const { return M_out.str(); }
    std::string err() const { return M_err.str(); }
    void clear()
    {
        M_out.str("");
        M_err.str("");
    }

private:
    // The streams come before the saved pointers: members are initialised in declaration order,
    // and the pointers' initialisers already use these buffers.
    std::ostringstream M_out;
    std::ostringstream M_err;
    std::streambuf* M_old_out;
    std::streambuf* M_old_err;
};

}  // namespace pelk_test

#endif
