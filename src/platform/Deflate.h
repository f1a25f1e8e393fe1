#pragma once
// Compression for the game's own binary files (recorded flights): deflate in zlib's stream
// format, and the CRC-32 that guards such a file. Inflating checks everything: a stream that
// is cut short, damaged or larger than the caller allows is refused, never half-used.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tv::Deflate {

std::vector<std::uint8_t> Compress(const std::uint8_t* data, std::size_t size);
// True when `data` is one whole stream that inflates to exactly `expectedSize` bytes.
bool Decompress(const std::uint8_t* data, std::size_t size, std::size_t expectedSize,
                std::vector<std::uint8_t>& out);
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size);

}  // namespace tv::Deflate
