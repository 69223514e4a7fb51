// libFuzzer's start-up hook, linked into every fuzz target: the code under
// test writes its reports to the standard streams, which are silenced.

#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pelk_fuzz::silenceStreams();
    return 0;
}
