#include "vlm/undo_record.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "vlm/endian.h"
#include "vlm/fileutil.h"
#include "vlm/opened_name.h"
#include "vlm/write_target.h"

namespace vlm {
namespace {

constexpr char kMagic[8] = {'V', 'L', 'M', 'U', 'N', 'D', 'O', '2'};
constexpr size_t kTrailerFields = 11;  // after the magic, the last being the trailer's own checksum
constexpr size_t kTrailerSize = 8 + kTrailerFields * 8;
constexpr size_t kEntrySize = 16;
constexpr size_t kStep = 1u << 20;

// 64-bit FNV-1a: enough to tell a complete record from a damaged one.
struct Checksum {
  uint64_t h = 0xcbf29ce484222325ull;
  void Add(const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
  }
  void Add64(uint64_t v) {
    uint8_t b[8];
    StoreLE64(b, v);
    Add(b, 8);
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

struct Trailer {
  uint64_t ino, birth, kind, lengthToSet, newLength, newSum, rangeCount, extentCount, bodySum;
};

void StoreTrailer(uint8_t* out, const Trailer& t) {
  std::memcpy(out, kMagic, 8);
  const uint64_t fields[] = {t.ino,    t.birth,      t.kind,        t.lengthToSet, t.newLength,
                             t.newSum, t.rangeCount, t.extentCount, t.bodySum};
  for (size_t i = 0; i < std::size(fields); ++i) StoreLE64(out + 8 + i * 8, fields[i]);
  Checksum self;
  self.Add(out, kTrailerSize - 8);
  StoreLE64(out + kTrailerSize - 8, self.h);
}

// Whether a record owned by this user may change this file: only someone
// who may write the file could have left one, and one planted by anyone
// else must not make us write bytes of theirs.
bool TrustedOwner(const struct stat& record, const struct stat& file) {
  if (record.st_uid == 0 || record.st_uid == file.st_uid) return true;
  if (file.st_mode & S_IWOTH) return true;
  return record.st_gid == file.st_gid && (file.st_mode & S_IWGRP);
}

int OpenRecord(int dirFd, const std::string& leaf) {
  struct open_how how = {};
  how.flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
  int fd = (int)::syscall(SYS_openat2, dirFd, leaf.c_str(), &how, sizeof how);
  if (fd < 0 && errno == ENOSYS) fd = ::openat(dirFd, leaf.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  return fd;
}

// A record read and checked against the file it is meant for.
struct Record {
  int fd = -1;
  Trailer t{};
  std::vector<RecordRange> ranges, extents;
  ~Record() {
    if (fd >= 0) ::close(fd);
  }
};

bool ReadTable(int fd, uint64_t at, uint64_t count, std::vector<RecordRange>* out) {
  std::vector<uint8_t> table((size_t)(count * kEntrySize));
  if (ReadAt(fd, table.data(), table.size(), (int64_t)at) != table.size()) return false;
  for (uint64_t i = 0; i < count; ++i) out->push_back({LoadLE64(&table[i * 16]), LoadLE64(&table[i * 16 + 8])});
  return true;
}

bool ReadRecord(Record& r, const struct stat& record, const struct stat& file, const FileSnapshot& identity) {
  const uint64_t size = (uint64_t)record.st_size;
  uint8_t raw[kTrailerSize];
  if (size < kTrailerSize || ReadAt(r.fd, raw, sizeof raw, (int64_t)(size - kTrailerSize)) != sizeof raw)
    return false;
  Checksum self;
  self.Add(raw, kTrailerSize - 8);
  if (std::memcmp(raw, kMagic, 8) != 0 || LoadLE64(raw + kTrailerSize - 8) != self.h) return false;
  uint64_t f[9];
  for (size_t i = 0; i < 9; ++i) f[i] = LoadLE64(raw + 8 + i * 8);
  r.t = {f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8]};
  const Trailer& t = r.t;
  // The file's identity: its inode and birth time, whatever disk number it has today.
  if (t.ino != identity.ino || (int64_t)t.birth != identity.birthNs) return false;
  if (t.kind != (uint64_t)RecordKind::Undo && t.kind != (uint64_t)RecordKind::Forward) return false;
  const uint64_t room = size - kTrailerSize;
  if (t.rangeCount > room / kEntrySize || t.extentCount > room / kEntrySize - t.rangeCount) return false;
  const uint64_t tablesAt = room - (t.rangeCount + t.extentCount) * kEntrySize;
  if (!ReadTable(r.fd, tablesAt, t.rangeCount, &r.ranges) ||
      !ReadTable(r.fd, tablesAt + t.rangeCount * kEntrySize, t.extentCount, &r.extents))
    return false;
  uint64_t payload = 0, reach = std::max(t.lengthToSet, t.newLength);
  for (const RecordRange& x : r.ranges) {
    if (x.length > tablesAt - payload || x.offset > t.lengthToSet || x.length > t.lengthToSet - x.offset) return false;
    payload += x.length;
  }
  for (const RecordRange& x : r.extents) {
    if (x.offset > UINT64_MAX / 2 || x.length > UINT64_MAX / 2) return false;
    reach = std::max(reach, x.offset + x.length);
  }
  if (payload != tablesAt) return false;
  // A write in progress leaves a length between the old and the new ones.
  const uint64_t now = (uint64_t)file.st_size;
  if (now > reach) return false;
  Checksum body;
  return ChecksumOf(r.fd, 0, room, body) && body.h == t.bodySum;
}

// Opens and checks the record of an opened file; false when there is none
// that may be used.
bool FindRecord(int dirFd, const std::string& leaf, int fileFd, Record& r) {
  const FileSnapshot identity = SnapshotOf(fileFd);
  if (!identity.exists()) return false;
  r.fd = OpenRecord(dirFd, RecordLeafFor(leaf, identity.ino));
  if (r.fd < 0) return false;
  struct stat record, file;
  return ::fstat(r.fd, &record) == 0 && S_ISREG(record.st_mode) && ::fstat(fileFd, &file) == 0 &&
         TrustedOwner(record, file) && ReadRecord(r, record, file, identity);
}

// Whether the file already holds the state the record's write leaves.
bool HoldsNewState(int fd, const Record& r) {
  const FileSnapshot now = SnapshotOf(fd);
  if (!now.exists() || (uint64_t)now.size != r.t.newLength) return false;
  auto read = [fd](uint64_t at, uint8_t* out, size_t n) { return ReadAt(fd, out, n, (int64_t)at); };
  return StateChecksum(read, r.extents, r.t.newLength) == r.t.newSum;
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

// The file's bytes with a record's payload laid over them.
class OverlaidBytes final : public ByteSource {
 public:
  OverlaidBytes(int fileFd, std::unique_ptr<Record> r) : file_(fileFd), record_(std::move(r)) {
    uint64_t at = 0;
    for (const RecordRange& x : record_->ranges) {
      pieces_.push_back({x, at});
      at += x.length;
    }
  }
  size_t ReadAt(uint64_t offset, void* data, size_t size) const override {
    const uint64_t length = record_->t.lengthToSet;
    if (offset >= length) return 0;
    size = (size_t)std::min<uint64_t>(size, length - offset);
    // Past the file's own end, what the record does not cover reads as zeros.
    std::memset(data, 0, size);
    vlm::ReadAt(file_, data, size, (int64_t)offset);
    for (const Piece& p : pieces_) {
      const uint64_t from = std::max(offset, p.range.offset);
      const uint64_t to = std::min(offset + size, p.range.offset + p.range.length);
      if (from >= to) continue;
      const size_t n = (size_t)(to - from);
      if (vlm::ReadAt(record_->fd, static_cast<uint8_t*>(data) + (from - offset), n,
                      (int64_t)(p.payloadAt + (from - p.range.offset))) != n)
        return 0;
    }
    return size;
  }
  int64_t Length() const override { return (int64_t)record_->t.lengthToSet; }

 private:
  struct Piece {
    RecordRange range;
    uint64_t payloadAt;
  };
  int file_;
  std::unique_ptr<Record> record_;
  std::vector<Piece> pieces_;
};

}  // namespace

std::string RecordLeafFor(const std::string& leaf, uint64_t ino) {
  char suffix[40];
  std::snprintf(suffix, sizeof suffix, ".vlmundo-%llx", (unsigned long long)ino);
  // Cut so the whole name stays within the 255 bytes a directory entry holds.
  return "." + leaf.substr(0, 200) + suffix;
}

uint64_t StateChecksum(const std::function<size_t(uint64_t, uint8_t*, size_t)>& read,
                       const std::vector<RecordRange>& extents, uint64_t length) {
  Checksum sum;
  std::vector<uint8_t> buf;
  for (const RecordRange& x : extents) {
    sum.Add64(x.offset);
    if (x.offset >= length) continue;
    uint64_t left = std::min<uint64_t>(x.length, length - x.offset), at = x.offset;
    while (left > 0) {
      buf.resize((size_t)std::min<uint64_t>(left, kStep));
      if (read(at, buf.data(), buf.size()) != buf.size()) return 0;
      sum.Add(buf.data(), buf.size());
      at += buf.size();
      left -= buf.size();
    }
  }
  sum.Add64(length);
  return sum.h;
}

bool PublishRecord(FreshFile& f, const WriteTarget& target, const RecordPlan& plan, int* error) {
  uint64_t payload = 0;
  for (const RecordRange& r : plan.ranges) payload += r.length;
  const size_t entries = plan.ranges.size() + plan.extents.size();
  std::vector<uint8_t> tail(entries * kEntrySize + kTrailerSize);
  size_t i = 0;
  for (const auto* table : {&plan.ranges, &plan.extents})
    for (const RecordRange& r : *table) {
      StoreLE64(&tail[i * 16], r.offset);
      StoreLE64(&tail[i * 16 + 8], r.length);
      ++i;
    }
  Checksum body;
  errno = 0;
  if (!ChecksumOf(f.fd, 0, payload, body)) {
    *error = errno ? errno : EIO;
    return false;
  }
  body.Add(tail.data(), entries * kEntrySize);
  const FileSnapshot& file = target.expected();
  StoreTrailer(&tail[entries * kEntrySize],
               {file.ino, (uint64_t)file.birthNs, (uint64_t)plan.kind, plan.lengthToSet, plan.newLength,
                plan.newStateSum, plan.ranges.size(), plan.extents.size(), body.h});
  if (!WriteAllAt(f.fd, tail.data(), tail.size(), (int64_t)payload) || ::fsync(f.fd) != 0) {
    *error = errno ? errno : EIO;
    return false;
  }
  // Readable by whoever can read the file, so every reader reads through it.
  struct stat st;
  if (::fstat(target.fd(), &st) == 0) ::fchmod(f.fd, st.st_mode & 0644);
  // The record must be found after a crash: GiveFinalName flushes the directory.
  const std::string leaf = RecordLeafFor(target.leaf(), file.ino);
  if (!GiveFinalName(f, target, leaf)) {
    *error = f.error;
    ::unlinkat(target.dirFd(), leaf.c_str(), 0);
    return false;
  }
  return true;
}

bool RemoveRecord(const WriteTarget& target) noexcept {
  try {
    const std::string leaf = RecordLeafFor(target.leaf(), target.expected().ino);
    if (::unlinkat(target.dirFd(), leaf.c_str(), 0) != 0 && errno != ENOENT) return false;
  } catch (...) {
    errno = ENOMEM;
    return false;
  }
  // Flushed, so the record does not come back after a power cut.
  return FlushDirectory(target.dirFd());
}

void RecoverInterruptedWrite(WriteTarget& target) {
  Record r;
  if (!FindRecord(target.dirFd(), target.leaf(), target.fd(), r)) return;
  const int out = target.fd();
  bool done = r.t.kind == (uint64_t)RecordKind::Undo && HoldsNewState(out, r);
  if (!done) {
    std::unique_ptr<uint8_t[]> buf(new (std::nothrow) uint8_t[kStep]);
    bool applied = buf != nullptr;
    uint64_t from = 0;
    for (const RecordRange& x : r.ranges) {
      applied = applied && CopyRange(r.fd, from, out, x.offset, x.length, buf.get());
      from += x.length;
    }
    applied = applied && ::ftruncate(out, (off_t)r.t.lengthToSet) == 0;
    done = applied && ::fsync(out) == 0;
  }
  target.ExpectNow();
  // A record that could not be applied stays for the next one who can.
  if (done) RemoveRecord(target);
}

std::unique_ptr<ByteSource> OverlayOfRecord(const OpenedName& file) {
  auto r = std::make_unique<Record>();
  if (!FindRecord(file.dirFd(), file.leaf(), file.fd(), *r)) return nullptr;
  if (r->t.kind == (uint64_t)RecordKind::Forward) {
    // The record holds the whole new content: that is what the file will be.
    auto whole = std::make_unique<Record>();
    whole->t = r->t;
    whole->fd = r->fd;
    r->fd = -1;
    whole->ranges = r->ranges;
    return std::make_unique<OverlaidBytes>(-1, std::move(whole));
  }
  if (HoldsNewState(file.fd(), *r)) return nullptr;
  return std::make_unique<OverlaidBytes>(file.fd(), std::move(r));
}

}  // namespace vlm
