// The ID3v2.3 tag at the front of an MPEG audio file: twelve text and link
// frames mapped to the component's fields; every other frame of the tag is
// kept byte for byte and written back after them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "mpeg/id3v2_header.h"

namespace vlm {

class CId3_2Tag {
 public:
  // Rows of the frame table, in the order of writing.
  enum Row {
    kTitle, kArtist, kAlbum, kTrack, kYear, kGenre, kComment,
    kComposer, kUrl, kEncodedBy, kCopyright, kOriginalArtist, kRowCount
  };
  // Bytes of zero padding after the frames.
  static constexpr int kPadding = 966;

  CId3_2Tag() = default;
  virtual ~CId3_2Tag();

  // 1 when the file begins with an ID3v2.3 tag that fits in the file; the
  // frame texts are then filled from it. 0 otherwise.
  int Read(const std::string& path);
  // Writes a new tag from the frame texts before the file's audio through a
  // temporary file; 1 when the file was replaced, 0 when it was left as it was.
  int Write(const std::string& path);

  Id3v2TagHeader header;
  int64_t tagSize = 0;     // the whole tag with its header: where the audio begins
  int64_t fileLength = 0;  // as the last Read saw it
  std::u16string frameText[kRowCount];

 private:
  // A frame the component does not manage: where it lies in the file.
  struct KeptFrame {
    int64_t offset;
    int64_t length;  // header included
  };
  struct Scan;
  static bool ScanTag(int fd, int64_t length, Scan& scan);
  std::vector<uint8_t> RenderFrames() const;
};

}  // namespace vlm
