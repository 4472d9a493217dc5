// Writing the trailing tags. With an APE tag the fields go into it and a
// trailing ID3v1 tag is kept in step; without one the ID3v1 tag is written.
// Everything happens from the start of the tags onwards, in place, so the
// audio is never touched, and a failed write puts back what was there.
#include <cerrno>
#include <cstring>

#include "state/genres.h"
#include "musepack/mpc_tag_fields.h"
#include "musepack/mpplus_decoder.h"
#include "vlm/codepage.h"
#include "vlm/inplace_patch.h"

namespace vlm {
namespace {

// The file as the patch reads it, for the tag readers.
class PatchAccess final : public RandomAccess {
 public:
  explicit PatchAccess(const InPlacePatch& patch) : patch_(patch) {}
  uint64_t size() const override { return patch_.length(); }
  size_t ReadAt(uint64_t offset, void* out, size_t n) const override { return patch_.Read(offset, out, n); }

 private:
  const InPlacePatch& patch_;
};

MpcTagChanges ChangesBetween(const MpcFieldValues& read, const MpcFieldValues& host) {
  MpcTagChanges c;
  c.title = host.title != read.title;
  c.artist = host.artist != read.artist;
  c.album = host.album != read.album;
  c.year = host.year != read.year;
  c.comment = host.comments != read.comments;
  c.track = host.track != read.track;
  c.genre = host.genre != read.genre;
  return c;
}

// The ID3v1 block of the host's fields, as the format has always written it.
MpcTagBlock RenderHostTag(const MpcFieldValues& host) {
  MpcTag tag;
  SetMpcTagText(tag.title, WideToAnsi(host.title));
  SetMpcTagText(tag.artist, WideToAnsi(host.artist));
  SetMpcTagText(tag.album, WideToAnsi(host.album));
  SetMpcTagText(tag.comment, WideToAnsi(host.comments));
  SetMpcTagYear(tag, host.year);
  tag.genre = (uint32_t)(int32_t)host.genre;
  tag.track = (uint32_t)(int32_t)host.track;
  return RenderMpcTag(tag);
}

std::string Decimal(long n) { return n == 0 ? std::string() : std::to_string(n); }

// The APE tag with the fields the host changed, every other item as it was.
apev2::Tag EditApeTag(apev2::Tag tag, const MpcFieldValues& read, const MpcFieldValues& host) {
  using namespace ape_keys;
  const std::pair<const char*, const std::u16string MpcFieldValues::*> texts[] = {
      {kTitle, &MpcFieldValues::title},        {kArtist, &MpcFieldValues::artist},
      {kAlbum, &MpcFieldValues::album},        {kComment, &MpcFieldValues::comments},
      {kCopyright, &MpcFieldValues::copyright},
  };
  for (const auto& [key, field] : texts)
    if (host.*field != read.*field) apev2::SetText(tag, key, WideToUtf8(host.*field));
  if (host.year != read.year) apev2::SetText(tag, kYear, Decimal(host.year));
  if (host.track != read.track) apev2::SetText(tag, kTrack, Decimal(host.track));
  // The genre is a text here. A host that set only the number (as the ID3v1
  // formats let it) gets that genre's name; 12, the component's "no genre",
  // and numbers outside the list remove it.
  if (host.genreText != read.genreText) {
    apev2::SetText(tag, kGenre, WideToUtf8(host.genreText));
  } else if (host.genre != read.genre) {
    const bool named = host.genre >= 0 && host.genre < kGenreCount && host.genre != kGenreOther;
    apev2::SetText(tag, kGenre, named ? GenreName(host.genre) : "");
  }
  return tag;
}

std::vector<uint8_t> Bytes(const MpcTagBlock& b) { return std::vector<uint8_t>(b.begin(), b.end()); }

}  // namespace

WriteOutcome CMpPlusDecoder::WriteTag(const std::string& path, const MpcFieldValues& host) {
  errno = 0;
  InPlacePatch patch(path);
  if (!patch.ok()) return WriteOutcome::FromErrno(errno ? errno : EIO, "opening the file for writing");
  const PatchAccess file(patch);
  const uint64_t length = patch.length();

  MpcTagBlock oldId3{};
  const bool hadId3 = length >= kMpcTagSize && patch.Read(length - kMpcTagSize, oldId3.data(), oldId3.size()) == kMpcTagSize &&
                      std::memcmp(oldId3.data(), "TAG", 3) == 0;
  const std::optional<apev2::Tag> ape = apev2::FindTrailingTag(file);

  uint64_t at = 0;
  std::vector<uint8_t> bytes;
  if (ape) {
    if (!ape->complete) return WriteOutcome::Refuse("its APE tag is damaged");
    const MpcFieldValues read = FieldsFromApe(*ape);
    bytes = apev2::Render(EditApeTag(*ape, read, host));
    // An ID3v1 tag behind the APE tag changes with it.
    if (hadId3 && ape->end == length - kMpcTagSize) {
      // A genre the host gave as text alone reaches the ID3v1 tag as its number.
      MpcFieldValues id3 = host;
      if (host.genreText != read.genreText && host.genre == read.genre)
        id3.genre = GenreNumber(WideToUtf8(host.genreText));
      const MpcTagBlock merged = MergeMpcTag(oldId3, RenderHostTag(id3), ChangesBetween(read, id3));
      bytes.insert(bytes.end(), merged.begin(), merged.end());
    }
    at = ape->start;
  } else {
    // A new tag starts from an empty one of genre 12, which reads as no tag.
    MpcTag none;
    none.genre = kGenreOther;
    const MpcTagBlock base = hadId3 ? oldId3 : RenderMpcTag(none);
    MpcTag parsed = none;
    ParseMpcTag(base, parsed);
    bytes = Bytes(MergeMpcTag(base, RenderHostTag(host), ChangesBetween(FieldsFromId3v1(parsed), host)));
    at = hadId3 ? length - kMpcTagSize : length;
  }

  std::vector<uint8_t> current((size_t)(length - at));
  if (patch.Read(at, current.data(), current.size()) == current.size() && current == bytes)
    return WriteOutcome::Same();
  const uint64_t newLength = at + bytes.size();
  patch.Write(at, std::move(bytes));
  if (newLength < length) patch.SetLength(newLength);
  errno = 0;
  if (!patch.Apply()) return WriteOutcome::FromErrno(errno ? errno : EIO, "writing the tags");
  return WriteOutcome::Done();
}

}  // namespace vlm
