#include "object/guarded_write.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "vlm/byte_source.h"
#include "vlm/fileutil.h"
#include "vlm/opened_name.h"
#include "vlm/path_parts.h"
#include "vlm/undo_record.h"

namespace vlm {
namespace {

// The bytes a record lays over the file, in a descriptor of their own for
// the readers; -1 when they cannot be held (no memory).
int DescriptorOf(const ByteSource& bytes) {
  int fd = ::memfd_create("vlm-read-through", MFD_CLOEXEC);
  if (fd < 0) return -1;
  std::vector<uint8_t> buf(1u << 20);
  const uint64_t length = (uint64_t)bytes.Length();
  for (uint64_t at = 0; at < length;) {
    size_t want = (size_t)std::min<uint64_t>(buf.size(), length - at);
    if (bytes.ReadAt(at, buf.data(), want) != want || !WriteAllAt(fd, buf.data(), want, (int64_t)at)) {
      ::close(fd);
      return -1;
    }
    at += want;
  }
  return fd;
}

// Whether the host's read was of this name and what the name leads to now
// is no longer what that read saw: another file, or the same one changed.
// Sizes, the change time, the head and the tail of the file and the bytes
// the read parsed are compared, as a coarse clock can hide a change from
// the times alone. A write
// into another name is not held to the read.
bool ChangedSinceRead(const AudioState& state, const FileName& name, const WriteTarget& target) {
  const FileSnapshot& seen = state.readSnapshot;
  if (!seen.exists() || AbsoluteName(name.path) != state.readPath) return false;
  const FileSnapshot& now = target.expected();
  if (!now.SameFile(seen) || now.size != seen.size) return true;
  // The writer put back what the read already read through: its times moved.
  if (!state.readThroughRecord && now.ctimeNs != seen.ctimeNs) return true;
  return ContentMarkOf(target.fd(), now.size) != state.readMark ||
         MarkOfRanges(target.bytes(), state.readRanges) != state.readRangesMark;
}

void NoteWhatWasRead(AudioState& state, const std::string& path, int fd, uint64_t mark) {
  state.readPath = AbsoluteName(path);
  state.readSnapshot = SnapshotOf(fd);
  state.readMark = mark;
}

}  // namespace

int64_t PrepareRead(AudioState& state, const std::string& path, int* held) {
  *held = -1;
  state.readSnapshot = {};
  state.readThroughRecord = false;
  state.readRanges.clear();
  OpenedName file = OpenedName::Open(path, O_RDONLY);
  if (!file.ok()) return -1;
  // Noted before the read, so a change during the read shows too.
  std::unique_ptr<ByteSource> overlay = OverlayOfRecord(file);
  if (overlay) {
    const int through = DescriptorOf(*overlay);
    if (through >= 0) {
      NoteWhatWasRead(state, path, file.fd(), ContentMarkOf(through, overlay->Length()));
      state.readThroughRecord = true;
      *held = through;
      return overlay->Length();
    }
  }
  NoteWhatWasRead(state, path, file.fd(), ContentMarkOf(file.fd(), SnapshotOf(file.fd()).size));
  *held = file.ReleaseFd();
  return state.readSnapshot.size;
}

void NoteRangesRead(AudioState& state, const RecordingBytes& read) {
  state.readRanges = read.ranges();
  state.readRangesMark = MarkOfRanges(read, state.readRanges);
}

WriteOutcome GuardedWrite(AudioState& state, const FileName& name, const FormatDescriptor& format) {
  WriteTarget target(name.path);  // puts right an interrupted write first
  if (target.busy()) return {WriteStatus::Busy, 0, {}};
  if (!target.ok()) return WriteOutcome::FromErrno(target.error(), "opening the file");
  if (ChangedSinceRead(state, name, target)) return {WriteStatus::ChangedSinceRead, 0, {}};
  if (!format.cuesWritable && state.cues.Fingerprint() != state.cuesAsRead) return {WriteStatus::CuesNotSupported, 0, {}};
  // The cues left unread would be lost by a write of the list.
  if (state.cuesLeftUnread > 0 && AbsoluteName(name.path) == state.readPath)
    return WriteOutcome::Refuse("the file holds more cue points than are read (" + std::to_string(kMostCuesRead) + ")");

  // A read-only file is made writable (the owner's own mark) once the write
  // is done: until then its mode stays as it was, so a kill leaves it so.
  struct stat before;
  const bool readOnly = ::fstat(target.fd(), &before) == 0 && !(before.st_mode & S_IWUSR);
  WriteOutcome outcome = WithCauseOf(format.write(state, name, target), target.failure());
  if (!outcome.ok() && state.readSnapshot.exists() && state.readPath == AbsoluteName(name.path)) {
    // A write of ours that failed put the old bytes back, which moves the
    // change time: the host's read still describes the file.
    const FileSnapshot now = SnapshotOf(target.fd());
    if (now.SameFile(state.readSnapshot) && now.size == state.readSnapshot.size &&
        ContentMarkOf(target.fd(), now.size) == state.readMark &&
        MarkOfRanges(FileBytes(target.fd()), state.readRanges) == state.readRangesMark)
      state.readSnapshot = now;
  }
  if (outcome.ok()) {
    if (readOnly) TakeOffReadOnlyMark(target.fd());
    // What the file now holds is what this object knows: a second write
    // after this one is not a write over someone else's change.
    NoteWhatWasRead(state, name.path, target.fd(), ContentMarkOf(target.fd(), SnapshotOf(target.fd()).size));
    state.readRangesMark = MarkOfRanges(FileBytes(target.fd()), state.readRanges);
    state.readThroughRecord = false;
    state.cuesAsRead = state.cues.Fingerprint();
  }
  return outcome;
}

}  // namespace vlm
