/*
 * Reads the ID3v2 tags stacked at the front of a file into the fields, and replaces them with one
 * new tag. Reading and writing both load the leading bytes through ReadLeadingTags, one with a
 * reader over the window and the other over the target's descriptor. The parsed stack's end marks
 * where the audio begins. A write renders frames from that stack and the wanted fields, checks
 * that the framed tag reads back, then patches the old space or builds a new file from the tag and
 * the copied audio.
 */
#include "mpeg/id3v2_tag.h"

#include <cerrno>
#include <algorithm>
#include <cstring>

#include "id3/id3v2_mapping.h"
#include "id3/id3v2_render.h"
#include "mpeg/file_window.h"
#include "vlm/fileutil.h"
#include "vlm/growth_padding.h"
#include "vlm/inplace_patch.h"
#include "vlm/opened_file.h"

namespace vlm {

namespace {

// The tags at the start of an open file, read whole: they are what the file
// really holds, bounded by its length.
struct LeadingTags {
  std::vector<uint8_t> bytes;
  Id3v2Stack stack;
};

bool ReadLeadingTags(const Id3v2ReadAt& read, int64_t length, LeadingTags& out) {
  int64_t end = EndOfId3v2Tags(read, length);
  // A header behind the tags that does not fit shows as a tag that cannot be read.
  size_t n = (size_t)std::min<int64_t>(length, end + Id3v2TagHeader::kSize);
  // Tags ending at 2,000 in a 5,000-byte file load 2,010 bytes; with a length of 2,004 only 2,004
  // are loaded.
  out.bytes.resize(n);
  if (read(0, out.bytes.data(), n) != n) return false;
  out.stack = ParseId3v2Stack(out.bytes);
  return true;
}

}  // namespace

CId3_2Tag::~CId3_2Tag() = default;

int CId3_2Tag::Read(const ByteSource& bytes, AudioState& fields) {
  FileWindow file(bytes);
  return Read(file, fields);
}

int CId3_2Tag::Read(FileWindow& file, AudioState& fields) {
  if (!file.ok()) return 0;
  fileLength = file.size();
  LeadingTags tags;
  auto read = [&file](int64_t offset, uint8_t* to, size_t n) { return file.ReadAside(offset, to, n); };
  if (!ReadLeadingTags(read, fileLength, tags) || tags.stack.tags.empty()) return 0;
  ReadId3v2Fields(fields, Id3v2Merged(tags.stack));
  // The fields come from all stacked tags merged, but the version is that of the last one.
  major = tags.stack.tags.back().major();
  tagSize = tags.stack.end;
  return 1;
}

WriteOutcome CId3_2Tag::Write(WriteTarget& target, const AudioState& fields, const AudioFinder& findAudio) {
  wroteInPlace = false;
  const int64_t length = target.expected().size;
  if (length < 0) return WriteOutcome::Refuse("not a regular file");
  LeadingTags old;
  auto read = [fd = target.fd()](int64_t offset, uint8_t* to, size_t n) { return ReadAt(fd, to, n, offset); };
  // A short read can fail with errno at 0, so EIO stands in to keep the outcome an error.
  if (!ReadLeadingTags(read, length, old)) return WriteOutcome::FromErrno(errno ? errno : EIO, "reading the tag");
  const Id3v2Stack& stack = old.stack;

  Id3v2NewFrames frames = RenderId3v2Frames(stack, Id3v2WantedFrom(fields));
  dropped = frames.dropped;
  if (!frames.uncarried.empty()) return WriteOutcome::Refuse(frames.uncarried);
  size_t needed = Id3v2UnpaddedSize(frames);
  // With 2,048 bytes of old tags, a paddable tag needing 1,500 fits and is framed to the full
  // 2,048, so the audio keeps its offset. A tag that takes no padding must need exactly 2,048.
  const bool padded = Id3v2TakesPadding(frames);

  // In place: only the old tags' space is written; the audio is not touched.
  if (!stack.unreadable && !stack.tags.empty() &&
      (padded ? needed <= (uint64_t)stack.end : needed == (uint64_t)stack.end)) {
    std::optional<std::vector<uint8_t>> tag = FrameId3v2Tag(frames, (size_t)stack.end);
    if (!tag || !Id3v2TagReadsAs(*tag, frames)) return WriteOutcome::Refuse("the new ID3v2 tag does not read back");
    if (std::equal(tag->begin(), tag->end(), old.bytes.begin())) return WriteOutcome::Same();
    InPlacePatch patch(target);
    if (!patch.ok()) return WriteOutcome::FromErrno(errno, "opening the file for writing");
    // The file may have changed since the first read, so its length and the bytes about to be
    // overwritten are compared again through the patch itself.
    std::vector<uint8_t> now(tag->size());
    if (patch.length() != (uint64_t)length || patch.Read(0, now.data(), now.size()) != now.size() ||
        !std::equal(now.begin(), now.end(), old.bytes.begin()))
      return {WriteStatus::ChangedDuringWrite, 0, "the tag changed while it was being written"};
    patch.Write(0, std::move(*tag));
    if (!patch.Apply()) return WriteOutcome::FromErrno(errno ? errno : EIO, "writing the tag");
    wroteInPlace = true;
    major = frames.major;
    return WriteOutcome::Done();
  }

  int64_t audio = stack.end;
  if (stack.unreadable) {
    // A tag that cannot be read is replaced only where the audio behind it is found.
    audio = findAudio ? findAudio(target.bytes()) : -1;
    // An audio position equal to the length is accepted; the copy below then has zero bytes to
    // move.
    if (audio < 0 || audio > length) return WriteOutcome::Refuse("the ID3v2 tag cannot be read and no audio was found behind it");
  } else if (stack.tags.empty() && frames.frames.empty()) {
    return WriteOutcome::Same();  // no tag, and none to write
  }
  const size_t padding = padded ? (size_t)GrowthPadding(frames.frames.size(), kLeastId3v2Padding) : 0;
  std::optional<std::vector<uint8_t>> tag = FrameId3v2Tag(frames, needed + padding);
  if (!tag) return WriteOutcome::Refuse("the tag is larger than an ID3v2 tag can be");
  if (!Id3v2TagReadsAs(*tag, frames)) return WriteOutcome::Refuse("the new ID3v2 tag does not read back");
  TempFileBeside temp(target);
  if (!temp.ok()) return WriteOutcome::FromErrno(errno, "creating the new file");
  // The order matters: Commit is reached only once the tag and everything from audio to the end of
  // the file have been written.
  if (!temp.Write(tag->data(), tag->size()) || !temp.CopyFrom(target.fd(), audio, length - audio) || !temp.Commit())
    return WriteOutcome::FromErrno(errno ? errno : EIO, "writing the new file");
  major = frames.major;
  tagSize = (int64_t)tag->size();
  return WriteOutcome::Done();
}

}  // namespace vlm
