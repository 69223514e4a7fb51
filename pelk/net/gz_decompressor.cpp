/*
 * Inflates messages through one long-lived zlib stream; the public class only forwards to the
 * implementation that holds the stream, its output buffer and the optional size limit. A message
 * is inflated until zlib stops making progress, the limit is reached or the buffer cannot grow.
 * Whatever was written by then is copied out, and the stream is reset for the next message.
 */
#include "pelk/net/gz_decompressor.h"

#include "pelk/net/zlib_output_buffer.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace pelk {

// The inflate stream and its reusable output buffer.
class GZDecompressorImpl {
public:
    GZDecompressorImpl()
    {
        std::memset(&M_stream, 0, sizeof(M_stream));
        M_stream.zalloc = Z_NULL;
        M_stream.zfree = Z_NULL;
        M_stream.opaque = Z_NULL;
        // zlib looks at next_in and avail_in during initialisation, so both are set beforehand.
        M_stream.next_in = Z_NULL;
        M_stream.avail_in = 0;
        M_init_result = inflateInit2(&M_stream, MAX_WBITS);
    }

    ~GZDecompressorImpl()
    {
        if (M_init_result == Z_OK) {
            inflateEnd(&M_stream);
        }
    }

    GZDecompressorImpl(const GZDecompressorImpl&) = delete;
    GZDecompressorImpl& operator=(const GZDecompressorImpl&) = delete;

    int decompress(const char* source, int length, std::string& destination)
    {
        destination.clear();
        if (M_init_result != Z_OK) {
            return M_init_result;
        }
        if (source == nullptr || length < 0) {
            return Z_STREAM_ERROR;
        }
        if (length == 0) {
            // Nothing to inflate; the buffer is sized by the first real message.
            return Z_BUF_ERROR;
        }

        // The first guess is twice the input, bounded by the limit: 100 bytes give a buffer of
        // 200, or of 150 under a limit of 150.
        if (!M_out.allocated() && !M_out.allocate(M_stream, capped(length * 2))) {
            return Z_MEM_ERROR;
        }

        M_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(source));
        M_stream.avail_in = static_cast<uInt>(length);
        const uLong total_before = M_stream.total_out;
        // With a limit, a buffer larger than the limit still yields at most
        // limit bytes for this message.
        if (M_limit > 0 && M_stream.avail_out > static_cast<uInt>(M_limit)) {
            M_stream.avail_out = static_cast<uInt>(M_limit);
        }

        int result = Z_OK;
        do {
            if (M_stream.avail_out == 0) {
                const int used = static_cast<int>(M_stream.total_out - total_before);
                // A full buffer means either that the limit is reached or only that the allocation
                // is used up. At the limit the loop ends with result still Z_OK.
                if (M_limit > 0 && used >= M_limit) {
                    break;  // the message is cut at the limit
                }
                const int old_size = M_out.size();
                // With a limit of 65536, a buffer of 50000 grows to 65536 and not to 75000. The
                // old_size + 1 term matters for a buffer of one byte, whose half rounds down to
                // zero.
                if (!M_out.grow(M_stream, capped(std::max(old_size + old_size / 2, old_size + 1)))) {
                    result = Z_MEM_ERROR;
                    break;
                }
            }
            // A stream without a final block ends in Z_BUF_ERROR when no input is left, a finished
            // one in Z_STREAM_END, and damaged data in an error code.
            result = inflate(&M_stream, Z_SYNC_FLUSH);
        } while (result == Z_OK);

        M_out.take(M_stream, total_before, destination);
        // Without the reset the next message would be read as a continuation of this one, not from
        // its own header. It follows take(), which needs total_out.
        inflateReset(&M_stream);
        return result;
    }

    // A new limit holds from the next message on; a buffer already larger is not shrunk, only used
    // in part.
    void setOutputLimit(int max_bytes) { M_limit = std::max(max_bytes, 0); }
    int outputLimit() const { return M_limit; }
    int bufferSize() const { return M_out.size(); }

private:
    // A buffer size bounded by the output limit (when set), at least 1.
    int capped(int size) const
    {
        if (M_limit > 0 && size > M_limit) {
            size = M_limit;
        }
        return std::max(size, 1);
    }

    z_stream M_stream;
    ZlibOutputBuffer M_out;
    int M_limit = 0;                // 0: no bound on one message's size
    int M_init_result = Z_OK;
};

GZDecompressor::GZDecompressor()
    : M_impl(new GZDecompressorImpl())
{
}

GZDecompressor::~GZDecompressor() = default;

int GZDecompressor::decompress(const char* source, int length, std::string& destination)
{
    return M_impl->decompress(source, length, destination);
}

void GZDecompressor::setOutputLimit(int max_bytes)
{
    M_impl->setOutputLimit(max_bytes);
}

int GZDecompressor::outputLimit() const
{
    return M_impl->outputLimit();
}

int GZDecompressor::bufferSize() const
{
    return M_impl->bufferSize();
}

}  // namespace pelk
