#include "pelk/net/gz_compressor.h"

#include <zlib.h>

#include <cstdlib>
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
        std::free(M_out_buffer);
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

        if (M_out_buffer == nullptr) {
            const int size = static_cast<int>(length * 1.01 + 12);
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

        int result = Z_OK;
        do {
            if (M_stream.avail_out == 0) {
                const int old_size = M_out_size;
                const int new_size = old_size + old_size / 2;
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
            result = deflate(&M_stream, Z_SYNC_FLUSH);
        } while (result == Z_OK);

        M_produced = static_cast<int>(M_stream.total_out - total_before);
        destination.assign(reinterpret_cast<const char*>(M_out_buffer), M_produced);

        deflateReset(&M_stream);
        M_stream.next_out = M_out_buffer;
        M_stream.avail_out = static_cast<uInt>(M_out_size);
        M_produced = 0;
        return result;
    }

    int bufferSize() const { return M_out_size; }

private:
    z_stream M_stream;
    Bytef* M_out_buffer = nullptr;  // owned; null until the first message
    int M_produced = 0;             // bytes produced by the current call
    int M_out_size = 0;             // buffer size in bytes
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
