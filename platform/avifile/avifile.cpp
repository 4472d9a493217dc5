// The AVI file and stream objects. A file keeps the open file and the place
// of its header lists; a stream is a copy of one stream's header and format,
// so the two may be released in either order.
#include "vlm/avifile.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "avi_header_lists.h"
#include "vlm/unknown.h"

namespace vlm {

class AviFile {
 public:
  AviFile() = default;
  AviFile(const AviFile&) = delete;
  AviFile& operator=(const AviFile&) = delete;

  bool Open(const char* path) { return file_.Open(path, RiffFile::Access::Read); }
  bool Open(const ByteSource& source) { return file_.Open(source); }
  bool Load() { return FindHeaderList(file_, &hdrl_); }
  bool FindStream(DWORD fccType, LONG index, AviStreamRecord* record) {
    return FindAviStream(file_, hdrl_, fccType, index, record);
  }
  ULONG Release() {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 private:
  RiffFile file_;
  ChunkInfo hdrl_;
  std::atomic<ULONG> refs_{1};
};

class AviStream {
 public:
  explicit AviStream(AviStreamRecord record) : record_(std::move(record)) {}
  // The reference is valid only while the stream is.
  const AviStreamRecord& record() const { return record_; }
  ULONG Release() {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 private:
  AviStreamRecord record_;
  std::atomic<ULONG> refs_{1};
};

namespace {
std::atomic<int> gInitCount{0};
}  // namespace

void AVIFileInit() { ++gInitCount; }
void AVIFileExit() {
  if (gInitCount > 0) --gInitCount;
}

namespace {

// Opens an AVI file on what `where` names (a path or the bytes of a read).
template <typename Where>
HRESULT OpenAviFile(PAVIFILE* file, const Where& where) {
  vlm::ComPtr<AviFile> f(new (std::nothrow) AviFile());
  if (!f) return AVIERR_MEMORY;
  if (!f->Open(where)) return AVIERR_FILEOPEN;
  if (!f->Load()) return AVIERR_BADFORMAT;
  *file = f.detach();
  return S_OK;
}

}  // namespace

HRESULT AVIFileOpenA(PAVIFILE* file, const char* path, UINT mode, const CLSID*) {
  if (!file) return AVIERR_BADPARAM;
  *file = nullptr;
  if (!path) return AVIERR_BADPARAM;
  // Only reading is offered: the audio reader never changes an AVI file.
  if ((mode & 0x3) != OF_READ) return AVIERR_FILEOPEN;
  return OpenAviFile(file, path);
}

HRESULT AviFileOpenBytes(PAVIFILE* file, const ByteSource& source) {
  if (!file) return AVIERR_BADPARAM;
  *file = nullptr;
  return OpenAviFile(file, source);
}

HRESULT AVIFileGetStream(PAVIFILE file, PAVISTREAM* stream, DWORD fccType, LONG index) {
  if (!stream) return AVIERR_BADPARAM;
  *stream = nullptr;
  if (!file) return AVIERR_BADPARAM;
  AviStreamRecord record;
  if (!file->FindStream(fccType, index, &record)) return AVIERR_NODATA;
  AviStream* s = new (std::nothrow) AviStream(std::move(record));
  if (!s) return AVIERR_MEMORY;
  *stream = s;
  return S_OK;
}

HRESULT AVIStreamInfoA(PAVISTREAM stream, AVISTREAMINFOA* info, LONG size) {
  if (!stream || !info || size < 0) return AVIERR_BADPARAM;
  // A stream whose header was cut short can still be found by type, yet its info is refused here.
  if (!stream->record().infoReadable) return AVIERR_FILEREAD;
  // A smaller size gets just the leading part of the structure.
  std::memcpy(info, &stream->record().info, std::min<size_t>((size_t)size, sizeof(AVISTREAMINFOA)));
  return S_OK;
}

HRESULT AVIStreamReadFormat(PAVISTREAM stream, LONG position, void* format, LONG* size) {
  if (!stream || !size) return AVIERR_BADPARAM;
  const AviStreamRecord& r = stream->record();
  if (!r.formatReadable || position != 0) return AVIERR_NODATA;
  // Callers can ask for the size with a null buffer, then call again with one that large.
  if (!format) {
    *size = (LONG)r.format.size();
    return S_OK;
  }
  if (*size < 0) return AVIERR_BADPARAM;
  // The count is the smaller of buffer and format: with an 18-byte format, a size of 16 copies 16
  // and a size of 50 copies 18. Both succeed, and size then holds the bytes copied.
  size_t n = std::min<size_t>((size_t)*size, r.format.size());
  // An empty vector may have a null data pointer, which memcpy must not be given.
  if (n > 0) std::memcpy(format, r.format.data(), n);
  *size = (LONG)n;
  return S_OK;
}

ULONG AVIStreamRelease(PAVISTREAM stream) { return stream ? stream->Release() : 0; }
ULONG AVIFileRelease(PAVIFILE file) { return file ? file->Release() : 0; }

}  // namespace vlm
