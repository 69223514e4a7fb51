#ifndef TESTS_SUPPORT_PROGRAMS_H
#define TESTS_SUPPORT_PROGRAMS_H

// The programs the tests start, as this build made them.

#include <string>

namespace pelk_test {

inline const std::string COACH = KESTRO_COACH_BIN;

}  // namespace pelk_test

#endif
