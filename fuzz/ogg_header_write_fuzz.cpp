// A tag write on any bytes: the header pages are found, rewritten in place or
// into a new file, or the stream is re-paged; then the result is read back.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "support/write_through_target.h"
#include "ogg/ogg_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = vlmfuzz::ScratchFile(data, size, ".ogg");
  vlm::AudioState tags;
  // The title's length follows the input, so that some writes fit and some do not.
  tags.infoTitle.AssignWide(std::u16string(size % 700, u't'));
  tags.infoArtist.AssignWide(size % 3 ? u"" : u"artist");
  vlmtest::WriteThroughTarget(vlm::WriteOggVorbisFile, tags, vlm::FileName{nullptr, path});
  vlm::AudioState read;
  read.Type = TYPE_OGG;
  const std::vector<uint8_t> written = vlmfuzz::Contents(path);
  vlm::ReadOggVorbisFile(read, vlm::MemoryBytes(written), vlm::FileName{nullptr, path});
  return 0;
}
