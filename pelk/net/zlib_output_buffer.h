#ifndef PELK_NET_ZLIB_OUTPUT_BUFFER_H
#define PELK_NET_ZLIB_OUTPUT_BUFFER_H

#include <zlib.h>

#include <string>

namespace pelk {

// The output buffer of a zlib stream, shared by deflate and inflate: made at
// the first message, grown when a message needs more room, and reused for
// every later message. Allocation failures leave it as it was.
class ZlibOutputBuffer {
public:
    ZlibOutputBuffer() = default;
    ~ZlibOutputBuffer();
    ZlibOutputBuffer(const ZlibOutputBuffer&) = delete;
    ZlibOutputBuffer& operator=(const ZlibOutputBuffer&) = delete;

    bool allocated() const { return M_data != nullptr; }
    int size() const { return M_size; }

    // Makes the buffer of size bytes and points the stream's output at it.
    bool allocate(z_stream& stream, int size);
    // Grows the buffer to new_size bytes, keeping what it holds, and points
    // the stream's output at the new free part.
    bool grow(z_stream& stream, int new_size);
    // Copies the bytes the stream wrote since its total output was
    // total_before into destination, and points the stream's output at the
    // whole buffer again for the next message.
    void take(z_stream& stream, uLong total_before, std::string& destination);

private:
    Bytef* M_data = nullptr;  // owned; null until the first message
    int M_size = 0;           // in bytes
};

}  // namespace pelk

#endif
