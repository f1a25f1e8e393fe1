#pragma once
// Little-endian bytes for the recorded-flight files: fixed-size numbers, LEB128 varints
// (small numbers in one byte), zigzag for signed ones, and length-prefixed text. The reader
// never reads past its end: a short or malformed input sets its error, and every read after
// that returns zero, so a decoder checks ok() once where it is convenient.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

class ByteWriter {
  public:
    explicit ByteWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    void U8(std::uint8_t v) { out_.push_back(v); }
    void U16(std::uint16_t v) {
        U8(static_cast<std::uint8_t>(v));
        U8(static_cast<std::uint8_t>(v >> 8));
    }
    void U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) U8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void F32(float f) { U32(Bits(f)); }
    void Varint(std::uint64_t v) {
        while (v >= 0x80) {
            U8(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        U8(static_cast<std::uint8_t>(v));
    }
    void Signed(std::int64_t v) { Varint(Zigzag(v)); }
    void Text(std::string_view s) {
        Varint(s.size());
        out_.insert(out_.end(), s.begin(), s.end());
    }
    void Bytes(const std::vector<std::uint8_t>& b) {
        Varint(b.size());
        out_.insert(out_.end(), b.begin(), b.end());
    }

    static std::uint32_t Bits(float f) {
        std::uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        return u;
    }
    static std::uint64_t Zigzag(std::int64_t v) {
        return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
    }

  private:
    std::vector<std::uint8_t>& out_;
};

class ByteReader {
  public:
    ByteReader(const std::uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // The first failure is kept; what comes after it is a consequence.
    void Fail(std::string why) {
        if (error_.empty()) error_ = std::move(why);
        p_ = end_;
    }
    std::size_t remaining() const { return static_cast<std::size_t>(end_ - p_); }
    bool atEnd() const { return p_ == end_; }

    std::uint8_t U8() {
        if (p_ == end_) {
            Fail("it ends too soon");
            return 0;
        }
        return *p_++;
    }
    std::uint16_t U16() {
        std::uint16_t lo = U8();
        return static_cast<std::uint16_t>(lo | (U8() << 8));
    }
    std::uint32_t U32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(U8()) << (8 * i);
        return v;
    }
    float F32() { return Float(U32()); }
    std::uint64_t Varint() {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            std::uint8_t b = U8();
            v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        Fail("a number in it runs on too long");
        return 0;
    }
    // A varint no larger than `max`; `what` names it in the error.
    std::uint64_t Count(std::uint64_t max, const char* what) {
        std::uint64_t v = Varint();
        if (v > max) {
            Fail(std::string(what) + " is out of range");
            return 0;
        }
        return v;
    }
    std::int64_t Signed() {
        std::uint64_t z = Varint();
        return static_cast<std::int64_t>(z >> 1) ^ -static_cast<std::int64_t>(z & 1);
    }
    std::string Text(std::size_t maxLength, const char* what) {
        std::size_t n = Count(maxLength, what);
        if (n > remaining()) {
            Fail("it ends too soon");
            return {};
        }
        std::string s(reinterpret_cast<const char*>(p_), n);
        p_ += n;
        return s;
    }
    std::vector<std::uint8_t> Bytes(std::size_t maxLength, const char* what) {
        std::size_t n = Count(maxLength, what);
        if (n > remaining()) {
            Fail("it ends too soon");
            return {};
        }
        std::vector<std::uint8_t> b(p_, p_ + n);
        p_ += n;
        return b;
    }

    static float Float(std::uint32_t u) {
        float f;
        std::memcpy(&f, &u, sizeof f);
        return f;
    }

  private:
    const std::uint8_t* p_;
    const std::uint8_t* end_;
    std::string error_;
};

}  // namespace tv
