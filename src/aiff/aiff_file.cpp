// The table's entry point of a read: the reader on the bytes the object opened.
#include "aiff/aiff_format.h"
#include "common/file_bytes_reader.h"

namespace vlm {

void ReadAiffFile(AudioState& state, const ByteSource& file, const FileName&) { ReadFileBytes(state, file, ReadAiff); }

}  // namespace vlm
