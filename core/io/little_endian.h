#pragma once

// Putting and getting 16- and 32-bit numbers in little-endian byte order.

#include <cstddef>
#include <cstdint>

namespace terrafold {

// Every file of the tool stores its numbers little-endian, whatever the host.

inline void putLittleEndian16(std::uint8_t* out, std::uint16_t value)
{
    out[0] = static_cast<std::uint8_t>(value);
    out[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void putLittleEndian32(std::uint8_t* out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline std::uint16_t getLittleEndian16(const std::uint8_t* in)
{
    return static_cast<std::uint16_t>(in[0] | (in[1] << 8));
}

inline std::uint32_t getLittleEndian32(const std::uint8_t* in)
{
    return static_cast<std::uint32_t>(in[0]) | (static_cast<std::uint32_t>(in[1]) << 8) |
           (static_cast<std::uint32_t>(in[2]) << 16) | (static_cast<std::uint32_t>(in[3]) << 24);
}

inline std::int32_t getLittleEndianSigned32(const std::uint8_t* in)
{
    return static_cast<std::int32_t>(getLittleEndian32(in));
}

}  // namespace terrafold
