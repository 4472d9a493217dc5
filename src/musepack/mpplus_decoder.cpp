#include "musepack/mpplus_decoder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>

#include "vlm/opened_file.h"
#include "vlm/fileutil.h"

namespace vlm {
namespace {

constexpr double kSamplesPerFrame = 1152;

// The average rate of the stream in kbit/s, as 16 bits. The products are
// formed in 64 bits so that streams of 256 MiB and more do not turn negative.
int16_t AverageBitRate(uint32_t byteCount, uint32_t frames) {
  const double kbits = (double)((uint64_t)byteCount * 8);
  const double rate = kbits / ((double)((uint64_t)frames * 1152) / 44.1);
  if (!(rate > -2147483648.0 && rate < 2147483648.0)) return 0;
  return (int16_t)(int32_t)rate;
}

// Play time in ms. The divisor is 44.1 rounded to single precision, as the
// figures hosts have always been given were computed; times a signed 32-bit
// count cannot hold are held at its top.
uint32_t PlayTime(uint32_t frames) {
  const double ms = std::trunc((double)frames * kSamplesPerFrame / (double)44.1f);
  return ms >= 2147483647.0 ? 2147483647u : (uint32_t)ms;
}

// The last 128 bytes when they form a tag.
bool ReadTrailingTag(int fd, int64_t length, MpcTag& tag) {
  if (length < kMpcTagSize) return false;
  MpcTagBlock block;
  if (ReadAt(fd, block.data(), block.size(), length - kMpcTagSize) != block.size()) return false;
  return ParseMpcTag(block, tag);
}

bool ReadHeaderBytes(int fd, uint8_t (&bytes)[kMpcHeaderSize]) {
  return ReadAt(fd, bytes, sizeof bytes, 0) == sizeof bytes;
}

}  // namespace

CMpPlusDecoder::~CMpPlusDecoder() { Close(); }

void CMpPlusDecoder::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

int CMpPlusDecoder::ReadStreamHeader(const std::string& path, MpcStreamHeader& header) {
  OpenedFile file(path, O_RDONLY);
  if (!file.ok()) return 1;
  uint8_t bytes[kMpcHeaderSize];
  int64_t length = file.Length();
  if (length < 0 || !ReadHeaderBytes(file.fd(), bytes)) return 1;
  header = DecodeMpcStreamHeader(bytes);
  header.fileLength = length;
  return 0;
}

int CMpPlusDecoder::ReadFileInfo(const std::string& path) {
  MpcStreamHeader header;
  if (ReadStreamHeader(path, header) != 0) return -1;

  tag = MpcTag();
  bool hasTag = false;
  // A file that cannot be opened again for its tag simply has none.
  OpenedFile file(path, O_RDONLY);
  if (file.ok()) {
    int64_t length = file.Length();
    hasTag = length >= 0 && ReadTrailingTag(file.fd(), length, tag);
  }

  streamVersion = header.streamVersion;
  frames = header.frames;
  bitRate = (int16_t)header.bitRateField;
  int64_t streamBytes = header.fileLength - (hasTag && header.fileLength >= kMpcTagSize ? kMpcTagSize : 0);
  byteCount = (uint32_t)streamBytes;

  isVbr = 0;
  if (bitRate < 1 && frames != 0) {
    bitRate = AverageBitRate(byteCount, frames);
    isVbr = 1;
  }
  duration = PlayTime(frames);
  profile = header.profile;
  return 0;
}

int CMpPlusDecoder::Open(const std::string& path) {
  if (ReadFileInfo(path) != 0) return -1;
  Close();
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return -1;
  uint8_t bytes[kMpcHeaderSize];
  if (!ReadHeaderBytes(fd_, bytes) || !IsSupportedMpcStreamHeader(bytes)) return -1;
  return 0;
}

}  // namespace vlm
