// The inflater on arbitrary bytes, and a round trip through the deflater.
// First byte: bit 0 picks the round trip, bits 1..4 an output limit (0: none)
// or a compression level. The rest is a sequence of messages, each a
// two-byte little-endian length and that many bytes (the last one may be
// short), taken in sequence by one object, as the client does.

#include "fuzz_support.h"

#include "pelk/net/gz_compressor.h"
#include "pelk/net/gz_decompressor.h"

#include <algorithm>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const bool round_trip = data[0] & 1;
    const int knob = (data[0] >> 1) & 0x0f;

    std::vector<std::string> messages;
    std::size_t at = 1;
    while (at < size) {
        std::size_t length = data[at];
        if (at + 1 < size) {
            length |= static_cast<std::size_t>(data[at + 1]) << 8;
        }
        at += 2;
        const std::size_t take = at < size ? std::min(length, size - at) : 0;
        messages.emplace_back(reinterpret_cast<const char*>(data) + std::min(at, size), take);
        at += take;
    }

    pelk::GZDecompressor decompressor;
    std::string inflated;
    if (!round_trip) {
        decompressor.setOutputLimit(knob * 64);
        for (const std::string& m : messages) {
            decompressor.decompress(m.data(), static_cast<int>(m.size()), inflated);
        }
        return 0;
    }

    pelk::GZCompressor compressor(knob % 10);
    std::string deflated;
    for (const std::string& m : messages) {
        compressor.compress(m.data(), static_cast<int>(m.size()), deflated);
        decompressor.decompress(deflated.data(), static_cast<int>(deflated.size()), inflated);
        if (inflated != m) {
            __builtin_trap();  // the pair must give back what it was given
        }
    }
    return 0;
}
