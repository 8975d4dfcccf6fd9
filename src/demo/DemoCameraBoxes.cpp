/*
 * Adds a time-zone record to a finished movie by growing its last box, so the bytes before that
 * box stay where they are. The append walks the top-level boxes by their size fields, insists that
 * the last one is 'moov', writes the bytes from timeZoneBox behind it and then raises the size in
 * the moov header, which makes the new bytes its last child. The same big-endian helpers serve the
 * new box and the headers that are read.
 */
#include "demo/DemoCameraBoxes.h"

#include <cstdint>
#include <fstream>

namespace orbalo {

namespace demo {

namespace {

void put32(std::string& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(char((v >> shift) & 0xff));
}

void put16(std::string& out, uint16_t v)
{
    out.push_back(char(v >> 8));
    out.push_back(char(v & 0xff));
}

uint32_t get32(const unsigned char* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

} // namespace

std::string timeZoneBox(int zoneMinutes)
{
    std::string mtdt;
    put16(mtdt, 1);      // one entry
    put16(mtdt, 10);     // entry size
    put32(mtdt, 11);     // entry type: time zone
    put16(mtdt, 0x55c4); // language (undetermined)
    put16(mtdt, 1);      // encoding
    // Going through int16_t keeps zones west of UTC in two's complement: -300 is stored as fe d4.
    put16(mtdt, uint16_t(int16_t(zoneMinutes)));
    std::string box;
    // The outer size counts its own header, the 16-byte identifier and the whole inner box: with
    // 14 bytes of mtdt it is 46, and the inner size below is 22.
    put32(box, uint32_t(8 + 16 + 8 + mtdt.size()));
    box += "uuid";
    // The camera's metadata identifier.
    static const unsigned char id[16] = {0x55, 0x53, 0x4d, 0x54, 0x21, 0xd2, 0x4f, 0xce,
                                         0xbb, 0x88, 0x69, 0x5c, 0xfa, 0xc9, 0xc7, 0x40};
    box.append(reinterpret_cast<const char*>(id), 16);
    put32(box, uint32_t(8 + mtdt.size()));
    box += "MTDT";
    box += mtdt;
    return box;
}

bool appendTimeZoneRecord(const std::string& path, int zoneMinutes)
{
    // Opening for both reading and writing keeps the contents and fails on a missing file instead
    // of creating one.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!file)
        return false;
    file.seekg(0, std::ios::end);
    const int64_t length = file.tellg();
    // Find the last top-level box.
    int64_t pos = 0, lastPos = -1;
    uint32_t lastType = 0;
    while (pos + 8 <= length) {
        unsigned char header[16];
        file.seekg(pos);
        if (!file.read(reinterpret_cast<char*>(header), 8))
            return false;
        uint64_t size = get32(header);
        const uint32_t type = get32(header + 4);
        // A size of 1 means that the real size follows as 64 bits; 0 means that the box runs to
        // the end of the file.
        if (size == 1) {
            if (!file.read(reinterpret_cast<char*>(header + 8), 8))
                return false;
            size = uint64_t(get32(header + 8)) << 32 | get32(header + 12);
        } else if (size == 0) {
            size = uint64_t(length - pos);
        }
        // A size smaller than the header could leave pos standing still, and the walk would not
        // end.
        if (size < 8)
            return false;
        lastPos = pos;
        lastType = type;
        pos += int64_t(size);
    }
    // The sizes must add up to exactly the file length; a stray tail or a box reaching past the
    // end is refused before anything is written.
    if (pos != length || lastType != 0x6d6f6f76 /* moov */)
        return false;
    file.seekg(lastPos);
    unsigned char header[4];
    if (!file.read(reinterpret_cast<char*>(header), 4))
        return false;
    const uint32_t moovSize = get32(header);
    if (moovSize < 8)
        return false; // a 64-bit moov is not written by our writer
    const std::string box = timeZoneBox(zoneMinutes);
    file.clear();
    file.seekp(length);
    file.write(box.data(), std::streamsize(box.size()));
    std::string size;
    // A moov of 1000 bytes becomes 1046. The size is patched after the new bytes are written, and
    // a failed write leaves the stream in a state that stops the patch too.
    put32(size, moovSize + uint32_t(box.size()));
    file.seekp(lastPos);
    file.write(size.data(), 4);
    return bool(file.flush());
}

} // namespace demo

} // namespace orbalo
