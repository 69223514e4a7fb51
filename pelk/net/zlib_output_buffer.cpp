/*
 * Manages the memory a zlib stream writes into and keeps the stream's output pointers in step with
 * it. For each message the stream writes, the buffer grows when full, and take() hands the result
 * over.
 */
#include "pelk/net/zlib_output_buffer.h"

#include <cstdlib>

namespace pelk {

ZlibOutputBuffer::~ZlibOutputBuffer()
{
    std::free(M_data);
}

bool ZlibOutputBuffer::allocate(z_stream& stream, int size)
{
    Bytef* data = static_cast<Bytef*>(std::malloc(size));
    if (data == nullptr) {
        return false;
    }
    std::free(M_data);
    M_data = data;
    M_size = size;
    stream.next_out = M_data;
    stream.avail_out = static_cast<uInt>(M_size);
    return true;
}

bool ZlibOutputBuffer::grow(z_stream& stream, int new_size)
{
    Bytef* grown = static_cast<Bytef*>(std::realloc(M_data, new_size));
    if (grown == nullptr) {
        return false;
    }
    const int old_size = M_size;
    M_data = grown;
    M_size = new_size;
    // realloc may have moved the block, so next_out is rebuilt. Writing resumes at old_size, which
    // leaves no gap only if the old part was full.
    stream.next_out = M_data + old_size;
    stream.avail_out = static_cast<uInt>(new_size - old_size);
    return true;
}

void ZlibOutputBuffer::take(z_stream& stream, uLong total_before, std::string& destination)
{
    destination.assign(reinterpret_cast<const char*>(M_data), stream.total_out - total_before);
    stream.next_out = M_data;
    stream.avail_out = static_cast<uInt>(M_size);
}

}  // namespace pelk
