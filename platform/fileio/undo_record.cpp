#include "vlm/undo_record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "vlm/path_parts.h"
#include "vlm/endian.h"
#include "vlm/fileutil.h"
#include "vlm/interrupted_write.h"

namespace vlm {
namespace {

constexpr char kMagic[8] = {'V', 'L', 'M', 'U', 'N', 'D', 'O', '1'};
constexpr size_t kTrailerSize = 56;
constexpr size_t kRangeEntrySize = 16;
constexpr size_t kStep = 1u << 20;

// 64-bit FNV-1a: enough to tell a complete record from a damaged one.
struct Checksum {
  uint64_t h = 0xcbf29ce484222325ull;
  void Add(const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
  }
};

// Adds bytes [from, to) of a descriptor; false when they cannot be read.
bool ChecksumOf(int fd, uint64_t from, uint64_t to, Checksum& sum) {
  std::unique_ptr<uint8_t[]> buf(new (std::nothrow) uint8_t[kStep]);
  if (!buf) {
    errno = ENOMEM;
    return false;
  }
  while (from < to) {
    size_t want = (size_t)std::min<uint64_t>(kStep, to - from);
    if (ReadAt(fd, buf.get(), want, (int64_t)from) != want) return false;
    sum.Add(buf.get(), want);
    from += want;
  }
  return true;
}

bool FlushDirectory(const std::string& dir) noexcept {
  int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d < 0) return false;
  bool ok = ::fsync(d) == 0;
  int err = errno;
  ::close(d);
  errno = err;
  return ok;
}

struct Trailer {
  uint64_t dev, ino, lengthToSet, count, bodySum, selfSum;
};

void StoreTrailer(uint8_t* out, const Trailer& t) {
  std::memcpy(out, kMagic, 8);
  StoreLE64(out + 8, t.dev);
  StoreLE64(out + 16, t.ino);
  StoreLE64(out + 24, t.lengthToSet);
  StoreLE64(out + 32, t.count);
  StoreLE64(out + 40, t.bodySum);
  Checksum self;
  self.Add(out, 48);
  StoreLE64(out + 48, self.h);
}

// Whether a record owned by `owner` may change this file: a record could
// only have been left by someone who may write the file, and one planted by
// anyone else must not make us write bytes of theirs.
bool TrustedOwner(uid_t owner, const struct stat& target) {
  return owner == target.st_uid || owner == 0 || owner == ::geteuid();
}

// Copies `length` bytes of the record at `from` to the file at `to`.
bool CopyRange(int record, uint64_t from, int file, uint64_t to, uint64_t length, uint8_t* buf) {
  while (length > 0) {
    size_t want = (size_t)std::min<uint64_t>(kStep, length);
    if (ReadAt(record, buf, want, (int64_t)from) != want || !WriteAllAt(file, buf, want, (int64_t)to)) return false;
    from += want;
    to += want;
    length -= want;
  }
  return true;
}

// Reads and checks a record; false when it is damaged or not this file's.
bool ReadRecord(int fd, const struct stat& st, const FileSnapshot& file, Trailer* t,
                std::vector<RecordRange>* ranges) {
  uint64_t size = (uint64_t)st.st_size;
  uint8_t raw[kTrailerSize];
  if (size < kTrailerSize || ReadAt(fd, raw, sizeof raw, (int64_t)(size - kTrailerSize)) != sizeof raw) return false;
  Checksum self;
  self.Add(raw, 48);
  if (std::memcmp(raw, kMagic, 8) != 0 || LoadLE64(raw + 48) != self.h) return false;
  *t = {LoadLE64(raw + 8), LoadLE64(raw + 16), LoadLE64(raw + 24), LoadLE64(raw + 32), LoadLE64(raw + 40), 0};
  if (t->dev != file.dev || t->ino != file.ino) return false;
  uint64_t room = size - kTrailerSize;
  if (t->count > room / kRangeEntrySize) return false;
  uint64_t tableAt = room - t->count * kRangeEntrySize;
  std::vector<uint8_t> table((size_t)(t->count * kRangeEntrySize));
  if (ReadAt(fd, table.data(), table.size(), (int64_t)tableAt) != table.size()) return false;
  uint64_t payload = 0;
  for (uint64_t i = 0; i < t->count; ++i) {
    RecordRange r{LoadLE64(&table[i * 16]), LoadLE64(&table[i * 16 + 8])};
    if (r.length > tableAt - payload || r.offset > t->lengthToSet || r.length > t->lengthToSet - r.offset) return false;
    payload += r.length;
    ranges->push_back(r);
  }
  if (payload != tableAt) return false;
  Checksum body;
  return ChecksumOf(fd, 0, room, body) && body.h == t->bodySum;
}

}  // namespace

std::string RecordPathFor(const std::string& target, uint64_t ino) {
  char suffix[40];
  std::snprintf(suffix, sizeof suffix, ".vlmundo-%llx", (unsigned long long)ino);
  return HiddenNameBeside(target, suffix);
}

bool PublishRecord(FreshFile& f, const std::string& target, const FileSnapshot& file, uint64_t lengthToSet,
                   const std::vector<RecordRange>& ranges, int* error) {
  uint64_t payload = 0;
  for (const RecordRange& r : ranges) payload += r.length;
  std::vector<uint8_t> tail(ranges.size() * kRangeEntrySize + kTrailerSize);
  for (size_t i = 0; i < ranges.size(); ++i) {
    StoreLE64(&tail[i * 16], ranges[i].offset);
    StoreLE64(&tail[i * 16 + 8], ranges[i].length);
  }
  Checksum body;
  errno = 0;
  if (!ChecksumOf(f.fd, 0, payload, body)) {
    *error = errno ? errno : EIO;
    return false;
  }
  body.Add(tail.data(), ranges.size() * kRangeEntrySize);
  StoreTrailer(&tail[ranges.size() * kRangeEntrySize], {file.dev, file.ino, lengthToSet, ranges.size(), body.h, 0});
  if (!WriteAllAt(f.fd, tail.data(), tail.size(), (int64_t)payload) || ::fsync(f.fd) != 0) {
    *error = errno ? errno : EIO;
    return false;
  }
  // Everything that allocates comes before the record has its name.
  const std::string name = RecordPathFor(target, file.ino);
  const std::string dir = DirectoryOf(target);
  if (!GiveFinalName(f, target, name)) {
    *error = f.error;
    return false;
  }
  // The record must be found after a crash, so its name is flushed too.
  if (!FlushDirectory(dir)) {
    *error = errno ? errno : EIO;
    ::unlink(name.c_str());
    return false;
  }
  return true;
}

void RemoveRecord(const std::string& recordPath) noexcept {
  // Not flushed: a record that comes back after a power cut only puts back
  // what it described, which is a whole state of the file.
  ::unlink(recordPath.c_str());
}

void RecoverInterruptedWrite(FileWriteLock& lock) {
  FileSnapshot file = lock.expected().exists() ? lock.expected() : SnapshotOf(lock.path());
  if (!file.exists()) return;
  const std::string recordPath = RecordPathFor(lock.path(), file.ino);
  int fd = ::open(recordPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return;
  struct stat st, target;
  Trailer t;
  std::vector<RecordRange> ranges;
  bool sound = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::stat(lock.path().c_str(), &target) == 0 &&
               TrustedOwner(st.st_uid, target) && ReadRecord(fd, st, file, &t, &ranges);
  if (!sound) {
    // A damaged record of ours never reached its name (records are named
    // once complete), so it is someone's stray file: left alone.
    ::close(fd);
    return;
  }
  int out = ::open(lock.path().c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  std::unique_ptr<uint8_t[]> buf(new (std::nothrow) uint8_t[kStep]);
  bool applied = out >= 0 && buf && SnapshotOf(out).SameFile(file);
  uint64_t from = 0;
  for (const RecordRange& r : ranges) {
    applied = applied && CopyRange(fd, from, out, r.offset, r.length, buf.get());
    from += r.length;
  }
  applied = applied && ::ftruncate(out, (off_t)t.lengthToSet) == 0 && ::fsync(out) == 0;
  if (out >= 0) ::close(out);
  ::close(fd);
  // A record that could not be applied stays for the next one who can.
  if (applied) RemoveRecord(recordPath);
}

void RecoverInterruptedWriteOf(const std::string& path) {
  std::string target = ResolvedTarget(path);
  RecoverInterruptedWriteAt(target, SnapshotOf(target));
}

bool RecoverInterruptedWriteAt(const std::string& target, const FileSnapshot& file) {
  if (!file.exists() || ::access(RecordPathFor(target, file.ino).c_str(), F_OK) != 0) return false;
  FileWriteLock lock(target);  // recovers once it holds the lock
  return true;
}

}  // namespace vlm
