/*
 * Makes a new moov box around a new ilst and adjusts the file offsets that its change of size
 * moves. RebuildMoov runs Rebuild over the old tree: Container recurses towards the tags and the
 * chunk tables, Meta swaps the ilst, ChunkOffsets rewrites the tables and Raw copies the rest. The
 * shift depends on the new size and the size can depend on the shift, so the pass is repeated
 * until they agree. FindIlst and RoomOfIlst only look along the same path, and
 * ShiftFragmentOffsets patches fragment boxes in place.
 */
#include "mp4/moov_edit.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "mp4/body_reader.h"
#include "vlm/endian.h"

namespace vlm {
namespace {

constexpr uint32_t kMoov = BoxType("moov");
constexpr uint32_t kUdta = BoxType("udta");
constexpr uint32_t kMeta = BoxType("meta");
constexpr uint32_t kIlst = BoxType("ilst");

bool IsPadding(const Mp4Box& box) { return box.is(BoxType("free")) || box.is(BoxType("skip")); }

// The boxes whose children may hold chunk offsets or the tags.
bool IsPathContainer(uint32_t type) {
  constexpr uint32_t kPath[] = {BoxType("moov"), BoxType("trak"), BoxType("mdia"),
                                BoxType("minf"), BoxType("stbl"), BoxType("udta")};
  return std::find(std::begin(kPath), std::end(kPath), type) != std::end(kPath);
}

void PutBE64(uint8_t* p, uint64_t v) {
  StoreBE32(p, (uint32_t)(v >> 32));
  StoreBE32(p + 4, (uint32_t)v);
}

void Append(std::vector<uint8_t>& out, std::span<const uint8_t> bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

// A box of the type around body, in the header form of the old box (a 64-bit
// size stays one) or the short one when it fits.
std::vector<uint8_t> Wrap(uint32_t type, const std::vector<uint8_t>& body, bool large) {
  // The 32-bit size field has to hold the body and its 8-byte header together.
  large = large || body.size() + 8 > UINT32_MAX;
  std::vector<uint8_t> out(large ? 16 : 8);
  if (large) {
    // A size field of 1 announces that the real size follows the type as 64 bits, which makes the
    // header 16 bytes.
    StoreBE32(out.data(), 1);
    PutBE64(out.data() + 8, body.size() + 16);
  } else {
    StoreBE32(out.data(), (uint32_t)(body.size() + 8));
  }
  StoreBE32(out.data() + 4, type);
  Append(out, body);
  return out;
}

// meta is a full box in ISO files and a plain one in QuickTime's.
uint64_t MetaFieldsSize(const ByteSource& bytes, const Mp4Box& meta) {
  uint8_t head[8] = {};
  bytes.ReadAt(meta.bodyOffset(), head, sizeof head);
  // In a plain box, bytes 4 to 7 of the body are the type of the first child, hdlr. In a full box
  // the version and flags come first and push that type 4 bytes further. A body too short to tell
  // leaves zeros in head and counts as full.
  return std::string_view((const char*)head + 4, 4) == "hdlr" ? 0 : 4;
}

std::vector<uint8_t> NewMeta(const std::vector<uint8_t>& ilstAndPadding) {
  // A full box with the handler iTunes writes ("mdir", maker "appl").
  std::vector<uint8_t> body(4, 0);
  // The 33 is the whole box: 8 bytes of header, 4 of version and flags, 4 zeros, the handler and
  // maker of 4 each, 8 more zeros and an empty name of one zero byte.
  const uint8_t hdlr[] = {0, 0, 0, 33, 'h', 'd', 'l', 'r', 0, 0, 0, 0, 0, 0, 0, 0, 'm', 'd', 'i',
                          'r', 'a', 'p', 'p', 'l', 0, 0, 0, 0, 0, 0, 0, 0, 0};
  Append(body, hdlr);
  Append(body, ilstAndPadding);
  return Wrap(kMeta, body, false);
}

// The state of one pass over the old tree. The methods return bytes even after a read has failed
// and only set failed, so the result counts only if failed is still false at the end. delta is the
// shift the pass assumes, not one it works out.
struct Rebuild {
  const ByteSource& bytes;
  MoovPlacement placement;
  int64_t delta;
  std::vector<uint8_t> ilstAndPadding;
  bool failed = false;

  uint64_t Moved(uint64_t offset) const {
    // Data before the old box stays where it is. With the box at 100, 50 bytes long, and a delta
    // of 20, an offset of 150 becomes 170 and one of 99 stays. A negative delta works through
    // unsigned wraparound.
    return offset >= placement.offset + placement.size ? offset + (uint64_t)delta : offset;
  }

  std::vector<uint8_t> Raw(const Mp4Box& box) {
    std::optional<std::vector<uint8_t>> raw = ReadWholeBox(bytes, box, SIZE_MAX);
    if (!raw) failed = true;
    return raw.value_or(std::vector<uint8_t>());
  }

  // stco or co64 with its offsets moved; stco becomes co64 when one passes 32 bits.
  std::vector<uint8_t> ChunkOffsets(const Mp4Box& box) {
    std::optional<std::vector<uint8_t>> body = ReadBody(bytes, box, SIZE_MAX);
    if (!body) {
      failed = true;
      return {};
    }
    bool wide = box.is(BoxType("co64"));
    BodyReader in(*body);
    uint32_t versionFlags = in.U32();
    uint32_t count = in.U32();
    size_t entry = wide ? 8 : 4;
    // Dividing what is left avoids an overflow of count times entry, and the check comes before
    // the vector is sized from count.
    if (!in.ok() || count > in.left() / entry) {
      failed = true;
      return {};
    }
    std::vector<uint64_t> offsets(count);
    bool promote = false;
    for (uint64_t& o : offsets) {
      o = Moved(wide ? in.U64() : in.U32());
      // One offset past 32 bits widens the whole table, since its entries share one width. Each
      // promoted entry adds 4 bytes, which changes the size of moov again.
      promote |= !wide && o > UINT32_MAX;
    }
    std::vector<uint8_t> out(8);
    StoreBE32(out.data(), versionFlags);
    StoreBE32(out.data() + 4, count);
    bool asWide = wide || promote;
    for (uint64_t o : offsets) {
      uint8_t field[8];
      if (asWide) PutBE64(field, o); else StoreBE32(field, (uint32_t)o);
      out.insert(out.end(), field, field + (asWide ? 8 : 4));
    }
    Append(out, std::span(*body).subspan(in.position()));  // whatever follows the table
    return Wrap(asWide ? BoxType("co64") : BoxType("stco"), out, box.largeSize);
  }

  std::vector<uint8_t> Meta(const Mp4Box& meta) {
    uint64_t fields = MetaFieldsSize(bytes, meta);
    // The version and flags, if there are any, are copied as they are, and the walk below starts
    // behind them.
    std::vector<uint8_t> body((size_t)fields);
    bytes.ReadAt(meta.bodyOffset(), body.data(), body.size());
    BoxWalk walk(bytes, meta, fields);
    // Only the first ilst is replaced; a later one is copied. afterIlst holds only for padding
    // directly behind the replaced ilst, so a free box elsewhere in meta is kept.
    bool placed = false, afterIlst = false;
    while (std::optional<Mp4Box> child = walk.Next()) {
      if (child->is(kIlst) && !placed) {
        Append(body, ilstAndPadding);
        placed = afterIlst = true;
        continue;
      }
      if (afterIlst && IsPadding(*child)) continue;  // the new padding takes its place
      afterIlst = false;
      Append(body, Raw(*child));
    }
    // A walk that stops at damage looks like one that has ended, so it has to be asked; otherwise
    // the children behind the damage would be lost silently.
    failed |= walk.damaged();
    if (!placed) Append(body, ilstAndPadding);
    return Wrap(kMeta, body, meta.largeSize);
  }

  // The parent's type tells the movie's own udta from that of a track: only moov/udta/meta is
  // edited.
  std::vector<uint8_t> Container(const Mp4Box& box, uint32_t parent) {
    std::vector<uint8_t> body;
    BoxWalk walk(bytes, box);
    bool hasUdta = false, hasMeta = false;
    while (std::optional<Mp4Box> child = walk.Next()) {
      if (child->is(kUdta) && box.is(kMoov) && !hasUdta) {
        hasUdta = true;
        Append(body, Container(*child, box.type));
      } else if (child->is(kMeta) && box.is(kUdta) && parent == kMoov && !hasMeta) {
        hasMeta = true;
        Append(body, Meta(*child));
      } else if (child->is(BoxType("stco")) || child->is(BoxType("co64"))) {
        Append(body, ChunkOffsets(*child));
      } else if (IsPathContainer(child->type) && !child->is(kUdta)) {
        // A udta that gets here is a track's or a second one in moov. It is left to the raw copy
        // below, tags and all.
        Append(body, Container(*child, box.type));
      } else {
        Append(body, Raw(*child));
      }
    }
    failed |= walk.damaged();
    // What the path lacks is made at the level where it ends: udta with meta inside it here, or
    // meta alone on the next line.
    if (box.is(kMoov) && !hasUdta) Append(body, Wrap(kUdta, NewMeta(ilstAndPadding), false));
    if (box.is(kUdta) && parent == kMoov && !hasMeta) Append(body, NewMeta(ilstAndPadding));
    return Wrap(box.type, body, box.largeSize);
  }
};

// Takes the first box whatever its type, so callers check the type themselves. No box at all gives
// a default Mp4Box.
Mp4Box MoovIn(const ByteSource& bytes) {
  BoxWalk top(bytes, WholeFile(bytes));
  std::optional<Mp4Box> moov = top.Next();
  return moov.value_or(Mp4Box{});
}

}  // namespace

std::vector<uint8_t> FreeBox(uint64_t size) {
  std::vector<uint8_t> free((size_t)size, 0);
  StoreBE32(free.data(), (uint32_t)size);
  StoreBE32(free.data() + 4, BoxType("free"));
  return free;
}

std::optional<std::vector<uint8_t>> RebuildMoov(std::span<const uint8_t> moov, const MoovPlacement& placement,
                                                const std::vector<uint8_t>& ilst, uint64_t padding) {
  MemoryBytes bytes(moov.data(), moov.size());
  Mp4Box root = MoovIn(bytes);
  // A cut box claims more bytes than were passed in, so its tree is not whole.
  if (!root.is(kMoov) || root.cut) return std::nullopt;
  Rebuild rebuild{bytes, placement, 0, ilst, false};
  // The padding counts its own header, and a free box cannot be smaller than that; a request for 0
  // still adds 8 bytes.
  Append(rebuild.ilstAndPadding, FreeBox(std::max<uint64_t>(padding, 8)));
  // The offsets move by the change of the box's size, which the promotion of
  // a table to 64 bits changes again: rebuilt until the size holds.
  std::vector<uint8_t> out;
  // If 1000 bytes become 1200, the first round assumes 0 and finds 200, and the second writes the
  // offsets with 200 and confirms it. Should that promote a table of 100 entries, the size grows
  // by 400 more and a third round runs with 600. A size that has not settled after eight rounds
  // gives nothing.
  for (int round = 0; round < 8; ++round) {
    rebuild.failed = false;
    out = rebuild.Container(root, 0);
    if (rebuild.failed) return std::nullopt;
    int64_t delta = (int64_t)out.size() - (int64_t)placement.size;
    if (delta == rebuild.delta) return out;
    rebuild.delta = delta;
  }
  return std::nullopt;
}

std::optional<Mp4Box> FindIlst(const ByteSource& bytes) {
  Mp4Box root = MoovIn(bytes);
  if (!root.is(kMoov)) return std::nullopt;
  std::optional<Mp4Box> meta = FindPath(bytes, root, {kUdta, kMeta});
  if (!meta) return std::nullopt;
  // FindPath skips no fields, so the last step is made apart, past meta's version and flags.
  return FindChild(bytes, *meta, kIlst, MetaFieldsSize(bytes, *meta));
}

std::optional<IlstRoom> RoomOfIlst(std::span<const uint8_t> moov) {
  MemoryBytes bytes(moov.data(), moov.size());
  Mp4Box root = MoovIn(bytes);
  if (!root.is(kMoov)) return std::nullopt;
  std::optional<Mp4Box> meta = FindPath(bytes, root, {kUdta, kMeta});
  if (!meta) return std::nullopt;
  BoxWalk walk(bytes, *meta, MetaFieldsSize(bytes, *meta));
  std::optional<IlstRoom> room;
  while (std::optional<Mp4Box> child = walk.Next()) {
    if (!room && child->is(kIlst) && !child->cut) {
      room = IlstRoom{child->offset, child->size};
    } else if (room) {
      // Only an unbroken run of complete free boxes adds room: an ilst of 300 bytes with a free
      // box of 200 behind it gives 500, and any other box ends the run. A box that reaches to the
      // end has no size of its own and is not counted.
      if (!IsPadding(*child) || child->cut || child->toEnd) break;
      room->size += child->size;
    }
  }
  return room;
}

// Patches the bytes where they lie, so the box never changes its size. When it returns false,
// offsets ahead of the failing one may already have been moved.
bool ShiftFragmentOffsets(std::vector<uint8_t>& box, uint64_t from, int64_t delta) {
  MemoryBytes bytes(box);
  Mp4Box root = MoovIn(bytes);
  auto shift = [&](uint8_t* p, bool wide) {
    uint64_t v = wide ? (uint64_t)LoadBE32(p) << 32 | LoadBE32(p + 4) : LoadBE32(p);
    if (v < from) return true;
    v += (uint64_t)delta;
    // Unlike an stco, a 32-bit field here is not widened, so an offset that no longer fits is a
    // failure.
    if (!wide && v > UINT32_MAX) return false;
    if (wide) PutBE64(p, v); else StoreBE32(p, (uint32_t)v);
    return true;
  };
  if (root.is(BoxType("moof"))) {
    BoxWalk trafs(bytes, root);
    while (std::optional<Mp4Box> traf = trafs.Next()) {
      if (!traf->is(BoxType("traf"))) continue;
      std::optional<Mp4Box> tfhd = FindChild(bytes, *traf, BoxType("tfhd"));
      if (!tfhd) continue;
      if (tfhd->bodySize() < 8) return false;
      uint32_t flags = LoadBE32(box.data() + tfhd->bodyOffset()) & 0xFFFFFF;
      // Flag 0x01 says that a base data offset is present. It follows 4 bytes of version and flags
      // and 4 of track ID, hence the offset of 8 and the least size of 16.
      if (!(flags & 0x01)) continue;
      if (tfhd->bodySize() < 16 || !shift(box.data() + tfhd->bodyOffset() + 8, true)) return false;
    }
    return !trafs.damaged();
  }
  if (root.is(BoxType("mfra"))) {
    BoxWalk tfras(bytes, root);
    while (std::optional<Mp4Box> tfra = tfras.Next()) {
      if (!tfra->is(BoxType("tfra"))) continue;
      uint8_t* p = box.data() + tfra->bodyOffset();
      uint64_t size = tfra->bodySize();
      if (size < 16) return false;
      bool wide = p[0] == 1;
      uint32_t lengths = LoadBE32(p + 8);
      uint64_t count = LoadBE32(p + 12);
      // An entry is a time and a moof offset of 4 or 8 bytes each, then three numbers whose
      // lengths are stored less one in 2 bits each. Version 0 with lengths of 0 gives 8 + 3 = 11
      // bytes; version 1 with 0x3F gives 16 + 9 + 3 = 28.
      uint64_t entry = (wide ? 16 : 8) + ((lengths >> 4) & 3) + ((lengths >> 2) & 3) + (lengths & 3) + 3;
      if (count > (size - 16) / entry) return false;
      // The offset comes second in the entry, behind the time.
      for (uint64_t i = 0; i < count; ++i)
        if (!shift(p + 16 + i * entry + (wide ? 8 : 4), wide)) return false;
    }
    return !tfras.damaged();
  }
  // Other box types have no offsets handled here and pass unchanged.
  return true;
}

}  // namespace vlm
