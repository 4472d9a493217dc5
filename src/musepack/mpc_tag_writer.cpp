// Writing the trailing tags. With an APE tag the fields go into it and a
// trailing ID3v1 tag is kept in step; without one the ID3v1 tag is written.
// Everything happens from the start of the tags onwards, in place, so the
// audio is never touched, and a failed write puts back what was there.
#include <cerrno>
#include <cstring>

#include "apev2/apev2_fields.h"
#include "id3/id3v1_mapping.h"
#include "musepack/mpplus_decoder.h"
#include "state/genres.h"
#include "vlm/codepage.h"
#include "vlm/inplace_patch.h"

namespace vlm {
namespace {

// The file as the patch reads it, for the tag readers.
class PatchAccess final : public ByteSource {
 public:
  explicit PatchAccess(const InPlacePatch& patch) : patch_(patch) {}
  int64_t Length() const override { return (int64_t)patch_.length(); }
  size_t ReadAt(uint64_t offset, void* out, size_t n) const override { return patch_.Read(offset, out, n); }

 private:
  const InPlacePatch& patch_;
};

std::vector<uint8_t> Bytes(const Id3v1Block& b) { return std::vector<uint8_t>(b.begin(), b.end()); }

}  // namespace

WriteOutcome CMpPlusDecoder::WriteTag(WriteTarget& target, const AudioState& host) {
  errno = 0;
  InPlacePatch patch(target);
  if (!patch.ok()) return WriteOutcome::FromErrno(errno ? errno : EIO, "opening the file for writing");
  const PatchAccess file(patch);
  const uint64_t length = patch.length();

  Id3v1Block oldId3{};
  const bool hadId3 = length >= kId3v1BlockSize && patch.Read(length - kId3v1BlockSize, oldId3.data(), oldId3.size()) == kId3v1BlockSize &&
                      std::memcmp(oldId3.data(), "TAG", 3) == 0;
  const std::optional<apev2::Tag> ape = apev2::FindTrailingTag(file);

  uint64_t at = 0;
  std::vector<uint8_t> bytes;
  if (ape) {
    if (!ape->complete) return WriteOutcome::Refuse("its APE tag is damaged");
    AudioState read;
    ReadApeFields(read, *ape);
    bytes = apev2::Render(EditApeTag(*ape, read, host));
    // An ID3v1 tag behind the APE tag changes with it.
    if (hadId3 && ape->end == length - kId3v1BlockSize) {
      // A genre the host gave as text alone reaches the ID3v1 tag as its number.
      SHORT genre = host.infoGenre;
      if (host.infoGenreS.view() != read.infoGenreS.view() && host.infoGenre == read.infoGenre)
        genre = GenreNumber(WideToUtf8(host.infoGenreS.view()));
      const Id3v1Block merged = MergeId3v1Fields(oldId3, read, host, Id3v1Texts::Verbatim, genre);
      bytes.insert(bytes.end(), merged.begin(), merged.end());
    }
    at = ape->start;
  } else {
    // A new tag starts from an empty one without a genre (255), which reads
    // as the untagged file does (genre 12): a genre the host leaves at that
    // value is none the file had, and is written as none.
    Id3v1Block base = oldId3;
    if (!hadId3) {
      CId3Tag none(Id3v1Texts::Verbatim);
      none.genre = 255;
      none.Build(base.data());
    }
    bytes = Bytes(MergeId3v1Fields(base, host, Id3v1Texts::Verbatim));
    at = hadId3 ? length - kId3v1BlockSize : length;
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
