// The format numbers and the one-line description that OpenFile reports.
#pragma once
#include <string>

#include "asf_file.h"
#include "vlm/types.h"

namespace vlm::asf {

struct AudioInfo {
  LONG frequency = 0;  // Hz
  LONG bitrate = 0;    // bits per second
  LONG duration = 0;   // ms, without the preroll
  LONG size = 0;       // the file's length
  LONG samples = 0;    // duration times rate
  LONG channels = 0;
  LONG bitsPerSample = 0;
  std::u16string formatString;
};

AudioInfo DescribeAudio(const AsfFile& file);

// Play duration less preroll in ms, never below 0.
int64_t PlayMilliseconds(const FilePropertiesObject& properties);

}  // namespace vlm::asf
