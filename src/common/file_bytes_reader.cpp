#include "common/file_bytes_reader.h"

#include "vlm/opened_file.h"

namespace vlm {

void ReadFileBytes(AudioState& state, const std::string& path, BytesReader reader) {
  OpenedFile file(path, O_RDONLY);
  int64_t length = file.Length();
  if (length < 0 || !reader(state, DescriptorAccess(file.fd(), (uint64_t)length))) {
    state.Type = TYPE_NONE;
    state.ResetInformation();
  }
}

bool CheckFileBytes(const std::string& path, BytesCheck check) {
  OpenedFile file(path, O_RDONLY);
  int64_t length = file.Length();
  return length >= 0 && check(DescriptorAccess(file.fd(), (uint64_t)length));
}

}  // namespace vlm
