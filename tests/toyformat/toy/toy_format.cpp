/*
 * Recognises, reads and rewrites files that begin with the bytes TOY1, and offers the three
 * operations as one descriptor row. Probing and reading share ReadToy, which needs the full
 * eight-byte header; the rate comes from header bytes 4 to 7 and the title from what follows.
 * Writing checks the signature on the target itself, then replaces the title and leaves the header
 * as it is.
 */
#include "toy/toy_format.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "vlm/byte_source.h"
#include "vlm/codepage.h"
#include "vlm/endian.h"
#include "vlm/fileutil.h"
#include "vlm/inplace_patch.h"
#include "vlm/opened_file.h"

namespace vlm {
namespace {

constexpr size_t kHeaderSize = 8;
constexpr uint64_t kLargestTitle = 1u << 16;

// The header and the title of a toy file, or nothing when it is not one.
bool ReadToy(const ByteSource& file, uint8_t (&header)[kHeaderSize], std::string* title) {
  bool toy = file.ReadExactlyAt(0, header, kHeaderSize) && std::memcmp(header, "TOY1", 4) == 0;
  if (toy && title) {
    // The string serves as a read buffer of 65,536 bytes and is then cut to the count ReadAt
    // returns, so a longer title is truncated.
    title->resize(kLargestTitle);
    title->resize(file.ReadAt(kHeaderSize, title->data(), title->size()));
  }
  return toy;
}

int ProbeToyFile(const ByteSource& file) {
  uint8_t header[kHeaderSize];
  return ReadToy(file, header, nullptr) ? 1 : 0;
}

void ReadToyFile(AudioState& state, const ByteSource& file, const FileName&) {
  uint8_t header[kHeaderSize];
  std::string title;
  if (!ReadToy(file, header, &title)) return;
  state.Frequency = (LONG)LoadLE32(header + 4);
  state.infoTitle.AssignWide(Utf8ToWide(title).value_or(u""));
}

WriteOutcome WriteToyFile(AudioState& state, const FileName&, WriteTarget& target) {
  uint8_t header[kHeaderSize];
  if (target.bytes().ReadAt(0, header, kHeaderSize) != kHeaderSize || std::memcmp(header, "TOY1", 4) != 0)
    return WriteOutcome::Refuse("not a toy file");
  InPlacePatch file(target);
  std::string title = state.infoTitle.ToUtf8();
  file.Write(kHeaderSize, std::vector<uint8_t>(title.begin(), title.end()));
  // Ends the file right after the new title, 8 + 3 = 11 bytes for "New"; otherwise the tail of a
  // longer old title would remain.
  file.SetLength(kHeaderSize + title.size());
  return file.Apply() ? WriteOutcome::Done() : WriteOutcome::FromErrno(EIO, "writing the title");
}

const char* const kToyExtensions[] = {".toy", nullptr};

}  // namespace

const FormatDescriptor kToyFormat = {
    .type = kToyType,
    .typeName = "TYPE_TOY",
    .name = "Toy",
    .article = "a",
    .extensions = kToyExtensions,
    .probe = ProbeToyFile,
    .read = ReadToyFile,
    .write = WriteToyFile,
    .infoSupported = true,
    .cuesWritable = false,
};

}  // namespace vlm
