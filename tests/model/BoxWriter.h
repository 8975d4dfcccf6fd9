#pragma once
// Builds ISO base media box trees in memory for the box reader's tests.
#include <cstdint>
#include <initializer_list>
#include <string>

namespace orbalo {

namespace boxes {

inline std::string be32(uint32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
    return s;
}

inline std::string be16(uint16_t v)
{
    return std::string{static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)};
}

inline std::string be64(uint64_t v)
{
    return be32(static_cast<uint32_t>(v >> 32)) + be32(static_cast<uint32_t>(v));
}

inline std::string join(std::initializer_list<std::string> parts)
{
    std::string out;
    for (const auto& p : parts)
        out += p;
    return out;
}

// A box with a 32-bit size computed from the payload.
inline std::string box(const char* type, const std::string& payload)
{
    return be32(static_cast<uint32_t>(8 + payload.size())) + type + payload;
}

// A box whose size field says what the caller wants (0 or a wrong value).
inline std::string boxWithSize(const char* type, uint32_t size, const std::string& payload)
{
    return be32(size) + type + payload;
}

// A box with the 64-bit large size.
inline std::string largeBox(const char* type, const std::string& payload)
{
    return be32(1) + type + be64(16 + payload.size()) + payload;
}

// Version-0 movie header (100-byte payload). The reader takes 102 bytes, so
// something must follow it in the file (a track, as in real movies).
inline std::string mvhd(uint32_t creationTime, uint32_t modificationTime = 0)
{
    std::string payload = be32(0) + be32(creationTime) + be32(modificationTime) + be32(1000) + be32(5000) +
        be32(0x00010000) + be32(0x01000000);
    payload.resize(100, '\0');
    return box("mvhd", payload);
}

inline std::string ftyp()
{
    return box("ftyp", "isom" + be32(0x200) + "isomiso2mp41");
}

// One 'MTDT' entry: 2 unused bytes, type, 4 unused bytes, and for type 11 the value.
inline std::string mtdtEntry(uint32_t type, int16_t value = 0)
{
    std::string entry = be16(0) + be32(type) + be16(0) + be16(0);
    if (type == 11)
        entry += be16(static_cast<uint16_t>(value));
    return entry;
}

inline std::string uuidBox(const std::string& children)
{
    return box("uuid", std::string(16, '\x11') + children);
}

inline std::string mtdt(std::initializer_list<std::string> entries)
{
    std::string payload = be16(static_cast<uint16_t>(entries.size()));
    for (const auto& e : entries)
        payload += e;
    return box("MTDT", payload);
}

// A minimal well-formed track: header, media header, handler and a time-to-sample box.
inline std::string trak()
{
    const std::string tkhd = box("tkhd", std::string(84, '\0'));
    const std::string mdhd = box("mdhd", std::string(24, '\0'));
    const std::string hdlr = box("hdlr", be32(0) + be32(0) + "vide" + std::string(12, '\0'));
    const std::string stbl = box("stbl", box("stts", be32(0) + be32(0)));
    return box("trak", tkhd + box("mdia", mdhd + hdlr + box("minf", stbl)));
}

} // namespace boxes

} // namespace orbalo
