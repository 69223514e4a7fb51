#ifndef PELK_NET_GZ_COMPRESSOR_H
#define PELK_NET_GZ_COMPRESSOR_H

#include <memory>
#include <string>

namespace pelk {

class GZCompressorImpl;

// Deflates one message at a time into a zlib stream (zlib header, deflate
// data ended by a synchronising flush, no final block, no checksum). The
// stream is reset after every message, so each output inflates on its own.
// The output buffer is kept between messages and only grows (by half its
// size when a message does not fit).
class GZCompressor {
public:
    // Levels above 9 are taken as 9.
    explicit GZCompressor(int level = 6);
    ~GZCompressor();
    GZCompressor(const GZCompressor&) = delete;
    GZCompressor& operator=(const GZCompressor&) = delete;

    // Changes the level (capped at 9); zlib's result code.
    int setLevel(int level);
    // Replaces destination with the deflated form of source[0, length).
    // Returns zlib's last code: Z_BUF_ERROR (-5) once all input is flushed,
    // Z_MEM_ERROR (-4) when the buffer could not grow. Callers use destination.
    int compress(const char* source, int length, std::string& destination);

    // The output buffer's size in bytes, 0 before the first message.
    int bufferSize() const;

private:
    std::unique_ptr<GZCompressorImpl> M_impl;
};

}  // namespace pelk

#endif
