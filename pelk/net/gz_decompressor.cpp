#include "pelk/net/gz_decompressor.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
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
        M_stream.next_in = Z_NULL;
        M_stream.avail_in = 0;
        M_init_result = inflateInit2(&M_stream, MAX_WBITS);
    }

    ~GZDecompressorImpl()
    {
        if (M_init_result == Z_OK) {
            inflateEnd(&M_stream);
        }
        std::free(M_out_buffer);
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

        if (M_out_buffer == nullptr) {
            const int size = capped(length * 2);
            M_out_buffer = static_cast<Bytef*>(std::malloc(size));
            if (M_out_buffer == nullptr) {
                return Z_MEM_ERROR;
            }
            M_out_size = size;
            M_stream.next_out = M_out_buffer;
            M_stream.avail_out = static_cast<uInt>(M_out_size);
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
                if (M_limit > 0 && used >= M_limit) {
                    break;  // the message is cut at the limit
                }
                const int old_size = M_out_size;
                const int new_size = capped(std::max(old_size + old_size / 2, old_size + 1));
                Bytef* grown = static_cast<Bytef*>(std::realloc(M_out_buffer, new_size));
                if (grown == nullptr) {
                    result = Z_MEM_ERROR;
                    break;
                }
                M_out_buffer = grown;
                M_out_size = new_size;
                M_stream.next_out = M_out_buffer + old_size;
                M_stream.avail_out = static_cast<uInt>(new_size - old_size);
            }
            result = inflate(&M_stream, Z_SYNC_FLUSH);
        } while (result == Z_OK);

        M_produced = static_cast<int>(M_stream.total_out - total_before);
        destination.assign(reinterpret_cast<const char*>(M_out_buffer), M_produced);

        inflateReset(&M_stream);
        M_stream.next_out = M_out_buffer;
        M_stream.avail_out = static_cast<uInt>(M_out_size);
        M_produced = 0;
        return result;
    }

    void setOutputLimit(int max_bytes) { M_limit = std::max(max_bytes, 0); }
    int outputLimit() const { return M_limit; }
    int bufferSize() const { return M_out_size; }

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
    Bytef* M_out_buffer = nullptr;  // owned; null until the first message
    int M_produced = 0;             // bytes produced by the current call
    int M_out_size = 0;             // buffer size in bytes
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
