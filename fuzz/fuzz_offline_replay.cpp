// The trace replay reader: the input as a trace file, every line taken in
// turn without its trace prefix.

#include "fuzz_support.h"

#include "pelk/net/basic_client.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const pelk_fuzz::ScratchFile& file = pelk_fuzz::scratchFile();
    file.write(data, size);

    pelk::BasicClient client;
    client.setClientMode(pelk::OFFLINE_MAT);
    if (!client.openOfflineFile(file.path())) {
        return 0;
    }
    std::size_t total = 0;
    while (client.readOfflineMessage()) {
        total += std::strlen(client.message());
        if (client.messageString().size() > size) {
            __builtin_trap();  // a replay line never grows
        }
    }
    (void)total;
    return 0;
}
