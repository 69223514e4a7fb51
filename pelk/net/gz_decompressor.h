#ifndef PELK_NET_GZ_DECOMPRESSOR_H
#define PELK_NET_GZ_DECOMPRESSOR_H

#include <memory>
#include <string>

namespace pelk {

class GZDecompressorImpl;

// Inflates one zlib-stream message at a time; the stream is reset after
// every message, so each input must be a stream of its own. Input that is
// not a valid stream yields whatever was inflated before the error (often
// nothing). The output buffer is kept between messages and grows by half
// its size, up to the output limit when one is set.
class GZDecompressor {
public:
    GZDecompressor();
    ~GZDecompressor();
    GZDecompressor(const GZDecompressor&) = delete;
    GZDecompressor& operator=(const GZDecompressor&) = delete;

    // Replaces destination with the inflated form of source[0, length).
    // Returns zlib's last code (Z_BUF_ERROR once all input is consumed).
    int decompress(const char* source, int length, std::string& destination);

    // Bounds the inflated size of one message to max_bytes (0 or less: no
    // bound). Output beyond the bound is dropped silently.
    void setOutputLimit(int max_bytes);
    int outputLimit() const;

    // The output buffer's size in bytes, 0 before the first message.
    int bufferSize() const;

private:
    std::unique_ptr<GZDecompressorImpl> M_impl;
};

}  // namespace pelk

#endif
