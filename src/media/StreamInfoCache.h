#pragma once
// Private to the media layer: the stream information of files read before.
// Reading it costs the decoding of a first picture (a quarter of a second for a
// 2160p movie), and an opening, its sound extraction and its export open the same
// movie several times; the second time on, what the first reading found is used.
// A file is the same while its device, inode, size and modification time are.
extern "C" {
#include <libavformat/avformat.h>
}

#include <string>

namespace orbalo {

namespace media::ff {

// Gives the freshly opened context what an earlier reading of the same file
// found; false (the context untouched) when the file is not known, has changed,
// or its streams are not the ones remembered.
bool applyKnownStreamInfo(AVFormatContext* context, const std::string& path);
// Remembers the stream information just read from the file.
void rememberStreamInfo(const AVFormatContext* context, const std::string& path);

} // namespace media::ff

} // namespace orbalo
