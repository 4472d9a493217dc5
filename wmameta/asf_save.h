// Writing edited tags and markers into an ASF file. When the new header fits
// the old one's bytes (a Padding Object absorbing the difference), only the
// header is written, in place; the Data Object and the index objects after
// it are neither read nor written. Otherwise a new file is written beside the
// original, with padding for the next edit, and replaces it in one rename.
#pragma once
#include <string>

#include "asf_file.h"
#include "vlm/hresult.h"
#include "wma_edits.h"

namespace vlm::asf {

// S_OK when the file now holds the edits, S_FALSE when it already held them
// and nothing was written; otherwise a failure of IWmaMetadata::SaveFile's
// kinds, and the file stays byte for byte as it was.
HRESULT SaveAsfFile(const std::string& path, const WmaEdits& edits);
// The same with the file's bytes as its caller has it open (their
// descriptor is copied from when the file is rewritten).
HRESULT SaveAsfFile(const std::string& path, const ByteSource& original, const WmaEdits& edits);

struct HeaderLayout {
  Bytes bytes;            // the new Header Object; empty when it cannot be rebuilt faithfully
  bool unchanged = false;  // the edits change nothing: bytes are the stored header
  bool inPlace = false;    // bytes are exactly as long as the stored header
};

// The edited header of the file: in place when it fits, else with room for
// the next edit, and with File Properties' file size set to the new length.
HeaderLayout LayOutEditedHeader(AsfFile& file, const WmaEdits& edits);

}  // namespace vlm::asf
