/*
 * Packs and unpacks whole in-memory buffers through zlib; the packed bytes don't carry the
 * original size, so a caller must keep it for Decompress.
 */
#include "platform/Deflate.h"

#include <zlib.h>

#include <limits>

namespace tv::Deflate {

std::vector<std::uint8_t> Compress(const std::uint8_t* data, std::size_t size) {
    uLongf bound = compressBound(static_cast<uLong>(size));
    std::vector<std::uint8_t> out(bound);
    // `bound` enters as capacity and returns as bytes written; an empty result means failure,
    // since even empty input packs to some bytes.
    if (compress2(out.data(), &bound, data, static_cast<uLong>(size), Z_BEST_COMPRESSION) != Z_OK) return {};
    out.resize(bound);
    return out;
}

bool Decompress(const std::uint8_t* data, std::size_t size, std::size_t expectedSize,
                std::vector<std::uint8_t>& out) {
    // zlib's stream counters are uInt, so the casts below would truncate larger sizes.
    if (size > std::numeric_limits<uInt>::max() || expectedSize > std::numeric_limits<uInt>::max())
        return false;
    out.assign(expectedSize, 0);
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(expectedSize);
    int rc = inflate(&z, Z_FINISH);
    // With expectedSize 100, a 90-byte result leaves avail_out at 10, and a 110-byte one never
    // reaches Z_STREAM_END.
    bool whole = rc == Z_STREAM_END && z.avail_out == 0 && z.avail_in == 0;
    inflateEnd(&z);
    if (!whole) out.clear();
    return whole;
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // crc32 takes a uInt length, so longer input goes in pieces, each continuing the running
    // value.
    while (size > 0) {
        uInt n = size > std::numeric_limits<uInt>::max() ? std::numeric_limits<uInt>::max()
                                                         : static_cast<uInt>(size);
        crc = crc32(crc, data, n);
        data += n;
        size -= n;
    }
    return static_cast<std::uint32_t>(crc);
}

}  // namespace tv::Deflate
