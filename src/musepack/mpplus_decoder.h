// One Musepack file for one call: its stream header, the figures derived
// from it, and its trailing ID3v1 tag. No audio is decoded.
#pragma once
#include <cstdint>
#include <string>

#include "musepack/mpc_stream_header.h"
#include "musepack/mpc_tag.h"

namespace vlm {

class CMpPlusDecoder {
 public:
  CMpPlusDecoder() = default;
  virtual ~CMpPlusDecoder();
  CMpPlusDecoder(const CMpPlusDecoder&) = delete;
  CMpPlusDecoder& operator=(const CMpPlusDecoder&) = delete;

  // Reads the first 12 bytes and the file's length; 0, or 1 when the file
  // cannot be opened or is shorter than a header.
  static int ReadStreamHeader(const std::string& path, MpcStreamHeader& header);
  // Fills every field from the header and the tag; 0, or -1 when the header
  // cannot be read. A file without a readable tag has an empty one.
  int ReadFileInfo(const std::string& path);
  // ReadFileInfo, then holds the file open and checks that its stream is one
  // this reader understands; 0 on success, -1 otherwise.
  int Open(const std::string& path);
  void Close();
  // Puts the tag fields into the file as its ID3v1 tag, replacing the old
  // one; 0, or -1 with the file unchanged.
  int WriteTag(const std::string& path);

  MpcTag tag;
  int16_t bitRate = 0;        // kbit/s
  uint32_t streamVersion = 0;
  uint32_t frames = 0;
  uint32_t duration = 0;      // ms
  uint32_t byteCount = 0;     // stream bytes, the tag not counted
  int16_t profile = 0;
  int16_t isVbr = 0;

 private:
  int fd_ = -1;
};

}  // namespace vlm
