// Writing edited tags and markers into an ASF file: the header is rebuilt
// and the Data Object and everything after it are copied unchanged into a
// new file beside the original, which then replaces it in one rename.
#pragma once
#include <string>

#include "asf_file.h"
#include "vlm/hresult.h"
#include "wma_edits.h"

namespace vlm::asf {

// S_OK when the file holds the edits (also when nothing had to change);
// on any failure the file stays byte for byte as it was.
HRESULT SaveAsfFile(const std::string& path, const WmaEdits& edits);

// The new header for the edited file: File Properties' file size set to the
// new length. Empty when the header cannot be rebuilt faithfully.
Bytes RenderEditedHeader(AsfFile& file, const WmaEdits& edits);

}  // namespace vlm::asf
