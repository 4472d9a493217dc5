// The header lists of an AVI file: "hdrl" with one "strl" list per stream,
// each holding the stream header "strh", its format "strf" and an optional
// name "strn".
#pragma once
#include <cstdint>
#include <vector>

#include "avi_chunk_reader.h"
#include "vlm/avifile.h"

namespace vlm {

struct AviStreamRecord {
  AVISTREAMINFOA info;
  bool infoReadable = false;   // the stream header held all its fields
  std::vector<uint8_t> format;
  bool formatReadable = false;
};

// The "hdrl" list of the file's first RIFF "AVI " chunk (any RIFF "AVIX"
// extensions of OpenDML files that follow it are not needed for headers).
bool FindHeaderList(AviChunkReader& reader, AviChunk* hdrl);

// The index-th stream whose header type is fccType (0: any type).
bool FindAviStream(AviChunkReader& reader, const AviChunk& hdrl, DWORD fccType, LONG index,
                   AviStreamRecord* stream);

}  // namespace vlm
