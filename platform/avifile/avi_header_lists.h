// The header lists of an AVI file: "hdrl" with one "strl" list per stream,
// each holding the stream header "strh", its format "strf" and an optional
// name "strn".
#pragma once
#include <cstdint>
#include <vector>

#include "vlm/avifile.h"
#include "vlm/riff.h"

namespace vlm {

struct AviStreamRecord {
  AVISTREAMINFOA info;
  bool infoReadable = false;  // the stream header held all its fields
  std::vector<uint8_t> format;
  bool formatReadable = false;
};

// The "hdrl" list of the file's first RIFF "AVI " chunk (the RIFF "AVIX"
// extensions of OpenDML files that may follow hold no headers).
bool FindHeaderList(RiffFile& file, ChunkInfo* hdrl);

// The index-th stream whose header type is fccType (0: any type).
bool FindAviStream(RiffFile& file, const ChunkInfo& hdrl, DWORD fccType, LONG index, AviStreamRecord* stream);

}  // namespace vlm
