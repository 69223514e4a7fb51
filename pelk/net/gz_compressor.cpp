/*
 * Deflates messages through one long-lived zlib stream; the public class only forwards to the
 * implementation that holds the stream and its output buffer. A message is set as input, deflated
 * with a flush while the buffer grows as needed, and copied out, after which the stream is reset.
 * The result of initialisation is kept, and the stream is neither used nor ended unless it was
 * Z_OK.
 */
#include "pelk/net/gz_compressor.h"

#include "pelk/net/zlib_output_buffer.h"

#include <zlib.h>

#include <cstring>

namespace pelk {

// The deflate stream and its reusable output buffer.
class GZCompressorImpl {
public:
    explicit GZCompressorImpl(int level)
    {
        std::memset(&M_stream, 0, sizeof(M_stream));
        M_stream.zalloc = Z_NULL;
        M_stream.zfree = Z_NULL;
        M_stream.opaque = Z_NULL;
        const int effective = level < 10 ? level : 9;
        M_init_result = deflateInit2(&M_stream, effective, Z_DEFLATED, MAX_WBITS, 8,
                                     Z_DEFAULT_STRATEGY);
        if (M_init_result == Z_OK) {
            deflateParams(&M_stream, effective, Z_DEFAULT_STRATEGY);
        }
    }

    ~GZCompressorImpl()
    {
        if (M_init_result == Z_OK) {
            deflateEnd(&M_stream);
        }
    }

    GZCompressorImpl(const GZCompressorImpl&) = delete;
    GZCompressorImpl& operator=(const GZCompressorImpl&) = delete;

    int setLevel(int level)
    {
        if (M_init_result != Z_OK) {
            return M_init_result;
        }
        return deflateParams(&M_stream, level < 10 ? level : 9, Z_DEFAULT_STRATEGY);
    }

    int compress(const char* source, int length, std::string& destination)
    {
        destination.clear();
        if (M_init_result != Z_OK) {
            return M_init_result;
        }
        if (source == nullptr || length < 0) {
            return Z_STREAM_ERROR;
        }

        // The first message sizes the buffer with a little slack: 200 bytes give 202 + 12 = 214.
        // Later messages start with whatever size it has reached.
        if (!M_out.allocated() && !M_out.allocate(M_stream, static_cast<int>(length * 1.01 + 12))) {
            return Z_MEM_ERROR;
        }

        M_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(source));
        M_stream.avail_in = static_cast<uInt>(length);
        const uLong total_before = M_stream.total_out;

        int result = Z_OK;
        do {
            // A full buffer grows by half, for example from 214 to 321 bytes, before deflate is
            // called again.
            if (M_stream.avail_out == 0 && !M_out.grow(M_stream, M_out.size() + M_out.size() / 2)) {
                result = Z_MEM_ERROR;
                break;
            }
            // Z_OK means progress was made, so the call is repeated; once input and flushed output
            // are exhausted, zlib answers Z_BUF_ERROR, the normal end of this loop.
            result = deflate(&M_stream, Z_SYNC_FLUSH);
        } while (result == Z_OK);

        // The copy must precede the reset, which sets total_out back to zero and would spoil the
        // length. After a failed growth it still delivers the bytes written so far.
        M_out.take(M_stream, total_before, destination);
        deflateReset(&M_stream);
        return result;
    }

    int bufferSize() const { return M_out.size(); }

private:
    z_stream M_stream;
    ZlibOutputBuffer M_out;
    int M_init_result = Z_OK;
};

GZCompressor::GZCompressor(int level)
    : M_impl(new GZCompressorImpl(level))
{
}

GZCompressor::~GZCompressor() = default;

int GZCompressor::setLevel(int level)
{
    return M_impl->setLevel(level);
}

int GZCompressor::compress(const char* source, int length, std::string& destination)
{
    return M_impl->compress(source, length, destination);
}

int GZCompressor::bufferSize() const
{
    return M_impl->bufferSize();
}

}  // namespace pelk
