#include "id3/id3v2_render.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

#include "id3/id3v2_convert.h"
#include "vlm/growth_padding.h"

namespace vlm {

namespace {

enum class Plan { kNone, kKeep, kNew };

// Frames 2.4 does not have; the year lives in TDRC there.
bool NotIn24(std::string_view id) { return id == "TYER" || id == "TDAT" || id == "TIME"; }

class FrameWriter {
 public:
  FrameWriter(const Id3v2Stack& stack, const Id3v2Merged& merged, const Id3v2Wanted& wanted, Id3v2NewFrames& out)
      : stack_(stack), merged_(merged), out_(out) {
    out_.major = stack.tags.empty() ? 3 : std::max(3, stack.tags.back().major());
    for (int r = 0; r < Id3v2Rows::kRowCount; ++r) {
      std::u16string w = wanted.text[r];
      w.resize(std::min(w.size(), w.find(u'\0')));  // a text ends at its first zero when read
      if (Id3v2FieldLacks(r, w)) {
        plan_[r] = Plan::kNone;
      } else if (merged.from[r] >= 0 && Id3v2FieldsEqual(r, w, merged.text[r])) {
        plan_[r] = Plan::kKeep;
        out_.expected[r] = merged.text[r];
      } else {
        plan_[r] = Plan::kNew;
        out_.expected[r] = std::move(w);
      }
    }
  }

  void Run() {
    bool emitted[Id3v2Rows::kRowCount] = {};
    if (!stack_.tags.empty()) {
      size_t base = stack_.tags.size() - 1;
      WriteBase(base, emitted);
      // A year kept from a frame that is not the field's own (a release
      // time) stays in that frame, which is carried with the others.
      const Id3v2TagView& own = merged_.views[base];
      const int year = own.chosen[Id3v2Rows::kYear];
      if (plan_[Id3v2Rows::kYear] == Plan::kKeep && merged_.from[Id3v2Rows::kYear] == (int)base && year >= 0 &&
          own.row[(size_t)year] < 0)
        emitted[Id3v2Rows::kYear] = true;
      // Frames of the tags in front that the component does not manage come
      // along, unless the file's own tag holds the same frame.
      for (size_t t = 0; t < base; ++t) {
        const Id3v2TagView& view = merged_.views[t];
        for (size_t i = 0; i < view.row.size(); ++i)
          if (view.row[i] < 0) Carry(t, i, true);
      }
    }
    for (int r = 0; r < Id3v2Rows::kRowCount; ++r)
      if (!emitted[r] && plan_[r] != Plan::kNone) WriteField(r);
    KeepTail();
  }

 private:
  int major() const { return out_.major; }

  // The bytes the read could not take: those of the file's own tag end the
  // new one, where they are found as before; where they cannot be carried
  // (a tag in front, another version, 2.4's tag-wide unsynchronisation) the
  // write is refused.
  void KeepTail() {
    for (size_t t = 0; t < stack_.tags.size(); ++t) {
      const Id3v2ParsedTag& tag = stack_.tags[t];
      std::span<const uint8_t> rest = tag.Unparsed();
      if (rest.empty()) continue;
      if (t + 1 != stack_.tags.size())
        out_.uncarried = "an ID3v2 tag in front of another has bytes that are not frames";
      else if (tag.major() != major() || tag.framesUnsynchronised())
        out_.uncarried = "the ID3v2 tag has bytes that are not frames and its version or unsynchronisation changes";
      else
        out_.tail.assign(rest.begin(), rest.end());
    }
  }

  // A frame of a field the caller left empty as it read that holds more than
  // the read could show: a body that does not decode, or a number frame whose
  // text is not a plain zero ("unknown", a date without a year). It stays.
  bool HoldsWhatTheReadMissed(const Id3v2ParsedTag& tag, size_t i, int r) const {
    if (!Id3v2FieldLacks(r, merged_.text[r])) return false;  // the caller emptied a field that read as something
    std::optional<std::vector<uint8_t>> body = tag.Body(tag.frames[i]);
    if (!body) return true;
    if (!Id3v2Rows::IsNumber(r)) return false;
    std::optional<Id3BodyText> value = ParseId3Body(Id3v2RowBodyKind(r), body->data(), body->size(), tag.major() >= 4);
    if (!value) return true;
    for (char16_t c : value->text)
      if (c != u'0' && c != u' ') return true;
    return false;
  }

  void WriteBase(size_t base, bool* emitted) {
    const Id3v2TagView& view = merged_.views[base];
    for (size_t i = 0; i < view.row.size(); ++i) {
      int r = view.row[i];
      if (r < 0) {
        Carry(base, i, false);
        continue;
      }
      if (plan_[r] == Plan::kNone) {
        // Every frame of an emptied field goes, but those the read missed.
        if (HoldsWhatTheReadMissed(*view.tag, i, r)) Carry(base, i, false);
        continue;
      }
      bool yearFromTyer = r == Id3v2Rows::kYear && major() == 4 && view.chosen[r] >= 0 &&
                          view.LaterId((size_t)view.chosen[r]) == "TYER";
      if (plan_[r] == Plan::kKeep && merged_.from[r] == (int)base && !yearFromTyer) {
        // Unchanged: every frame of the field stays as it was.
        if (!(major() == 4 && NotIn24(view.LaterId(i)))) Carry(base, i, false);
        emitted[r] = true;
        continue;
      }
      bool several = r == Id3v2Rows::kComment || r == Id3v2Rows::kUrl;
      if (several) {
        // The field's frame is replaced where it stood; comments and links in
        // other languages stay.
        if ((int)i == view.chosen[r]) {
          WriteField(r);
          emitted[r] = true;
        } else {
          Carry(base, i, false);
        }
        continue;
      }
      // One frame for the field, where its first one stood; duplicates go.
      if (!emitted[r]) WriteField(r);
      emitted[r] = true;
    }
  }

  void AppendFrame(std::string_view id, std::span<const uint8_t> body, uint16_t flags) {
    std::string header = RenderFrameHeader(major(), id, (uint32_t)body.size(), flags);
    out_.frames.insert(out_.frames.end(), header.begin(), header.end());
    out_.frames.insert(out_.frames.end(), body.begin(), body.end());
  }

  // A frame of a tag as it goes into the new one: as it stood within its
  // version, else under its new name and header.
  void Carry(size_t t, size_t i, bool skipDuplicates) {
    const Id3v2ParsedTag& tag = stack_.tags[t];
    const Id3v2StoredFrame& f = tag.frames[i];
    std::string id = merged_.views[t].LaterId(i);
    if (major() == 4 && NotIn24(id)) {
      out_.dropped.push_back(f.id);
      return;
    }
    size_t start = out_.frames.size();
    if (tag.major() == major()) {
      bool markUnsync = tag.framesUnsynchronised() && !(f.flags & kId3v24FrameUnsynchronised);
      if (major() == 4 && (f.plainSize || markUnsync)) {
        // The body as it stood, under a header that says what it is.
        AppendFrame(f.id, tag.StoredBody(f), (uint16_t)(f.flags | (markUnsync ? kId3v24FrameUnsynchronised : 0)));
      } else {
        std::span<const uint8_t> stored = tag.Stored(f);
        out_.frames.insert(out_.frames.end(), stored.begin(), stored.end());
      }
    } else if (id.empty()) {
      out_.dropped.push_back(f.id);  // 2.2 frames without a later counterpart
      return;
    } else if (tag.major() == 2) {
      std::span<const uint8_t> body = tag.StoredBody(f);
      if (f.id == "PIC") AppendFrame(id, PictureBodyFromV22(body), 0);
      else AppendFrame(id, body, 0);
    } else {
      // Between 2.3 and 2.4 only frames without format flags travel; their
      // compression and grouping bytes differ between the versions.
      std::optional<std::vector<uint8_t>> body;
      if (!Id3v2FrameFlags::Of(tag.major(), f.flags).AnyFormatFlag()) body = tag.Body(f);
      if (!body) {
        out_.dropped.push_back(f.id);
        return;
      }
      AppendFrame(id, *body, StatusFlagsInVersion(f.flags, tag.major(), major()));
    }
    if (skipDuplicates && IsDuplicate(start)) out_.frames.resize(start);
    else Remember(start);
  }

  // The frames from the file's own tag, by their bytes, so that the same
  // frame from a tag in front is not written twice.
  void Remember(size_t start) {
    std::string_view bytes(reinterpret_cast<const char*>(out_.frames.data() + start), out_.frames.size() - start);
    seen_.emplace(std::hash<std::string_view>{}(bytes), std::make_pair(start, bytes.size()));
  }
  bool IsDuplicate(size_t start) const {
    std::string_view bytes(reinterpret_cast<const char*>(out_.frames.data() + start), out_.frames.size() - start);
    auto [from, to] = seen_.equal_range(std::hash<std::string_view>{}(bytes));
    for (auto it = from; it != to; ++it) {
      std::string_view other(reinterpret_cast<const char*>(out_.frames.data() + it->second.first), it->second.second);
      if (other == bytes) return true;
    }
    return false;
  }

  // The language of the comment being replaced, so a changed comment keeps it.
  std::string CommentLanguage() const {
    int t = merged_.from[Id3v2Rows::kComment];
    if (t < 0 && !merged_.views.empty()) t = (int)merged_.views.size() - 1;
    if (t < 0) return "eng";
    const Id3v2TagView& view = merged_.views[(size_t)t];
    int c = view.chosen[Id3v2Rows::kComment];
    if (c < 0) return "eng";
    std::optional<std::vector<uint8_t>> body = view.tag->Body(view.tag->frames[(size_t)c]);
    if (!body || body->size() < 4) return "eng";
    return std::string(body->begin() + 1, body->begin() + 4);
  }

  // The one frame of a field: an unchanged one's body under this version's
  // header where its text can stay as it is, else the text encoded afresh.
  void WriteField(int r) {
    std::string id = r == Id3v2Rows::kYear ? (major() == 4 ? "TDRC" : "TYER") : Id3v2RowFrameId(r);
    std::u16string text = out_.expected[r];
    if (plan_[r] == Plan::kKeep) {
      const Id3v2TagView& view = merged_.views[(size_t)merged_.from[r]];
      const Id3v2ParsedTag& tag = *view.tag;
      size_t c = (size_t)view.chosen[r];
      // 2.4's UTF-8 and several values have no place in 2.3; a year from a
      // release time is written afresh in the field's own frame.
      if (!(tag.major() == 4 && major() == 3) && view.row[c] == r) {
        std::optional<std::vector<uint8_t>> body = tag.Body(tag.frames[c]);
        // Only where it reads the same here: 2.4 reads the values that
        // earlier versions leave behind a zero.
        std::optional<Id3BodyText> reads;
        if (body) reads = ParseId3Body(Id3v2RowBodyKind(r), body->data(), body->size(), major() >= 4);
        if (r == Id3v2Rows::kYear && major() == 3) id = view.LaterId(c);
        if (reads && id == "TDRC" && reads->text.size() > 4) reads->text.resize(4);
        if (reads && Id3v2FieldsEqual(r, reads->text, text)) {
          AppendFrame(id, *body, 0);
          return;
        }
      }
    }
    std::vector<uint8_t> body = RenderId3Body(Id3v2RowBodyKind(r), text, major(), CommentLanguage());
    AppendFrame(id, body, 0);
  }

  const Id3v2Stack& stack_;
  const Id3v2Merged& merged_;
  Id3v2NewFrames& out_;
  Plan plan_[Id3v2Rows::kRowCount];
  std::unordered_multimap<size_t, std::pair<size_t, size_t>> seen_;
};

}  // namespace

Id3v2NewFrames RenderId3v2Frames(const Id3v2Stack& old, const Id3v2Wanted& wanted) {
  Id3v2NewFrames out;
  Id3v2Merged merged(old);
  FrameWriter writer(old, merged, wanted, out);
  writer.Run();
  return out;
}

size_t Id3v2UnpaddedSize(const Id3v2NewFrames& frames) {
  return Id3v2TagHeader::kSize + frames.frames.size() + frames.tail.size();
}

std::optional<std::vector<uint8_t>> FrameId3v2Tag(const Id3v2NewFrames& frames, size_t total) {
  const size_t unpadded = Id3v2UnpaddedSize(frames);
  if (total < unpadded || (total != unpadded && !Id3v2TakesPadding(frames))) return std::nullopt;
  if (total - Id3v2TagHeader::kSize > Id3v2TagHeader::kMaxBodySize) return std::nullopt;
  Id3v2TagHeader header = Id3v2TagHeader::ForBody((uint32_t)(total - Id3v2TagHeader::kSize), frames.major);
  std::vector<uint8_t> tag(total, 0);
  std::copy(header.bytes, header.bytes + Id3v2TagHeader::kSize, tag.begin());
  std::copy(frames.frames.begin(), frames.frames.end(), tag.begin() + Id3v2TagHeader::kSize);
  std::copy(frames.tail.begin(), frames.tail.end(), tag.end() - (long)frames.tail.size());
  return tag;
}

bool Id3v2TagReadsAs(std::span<const uint8_t> tag, const Id3v2NewFrames& frames) {
  Id3v2Stack stack = ParseId3v2Stack(tag);
  if (stack.unreadable || stack.tags.size() != 1 || (uint64_t)stack.end != tag.size()) return false;
  if (stack.tags[0].major() != frames.major) return false;
  std::span<const uint8_t> rest = stack.tags[0].Unparsed();
  if (!std::equal(rest.begin(), rest.end(), frames.tail.begin(), frames.tail.end())) return false;
  Id3v2Merged merged(stack);
  for (int r = 0; r < Id3v2Rows::kRowCount; ++r) {
    const std::u16string& expected = frames.expected[r];
    const std::u16string& read = merged.text[r];
    bool same = expected.empty() ? Id3v2FieldLacks(r, read) : Id3v2FieldsEqual(r, read, expected);
    if (!same) return false;
  }
  return true;
}

std::optional<std::vector<uint8_t>> RenderId3v2Tag(std::span<const uint8_t> oldTag, const Id3v2Wanted& wanted,
                                                   size_t room) {
  Id3v2Stack stack = ParseId3v2Stack(oldTag);
  if (stack.unreadable) return std::nullopt;
  Id3v2NewFrames frames = RenderId3v2Frames(stack, wanted);
  if (!frames.uncarried.empty()) return std::nullopt;
  size_t needed = Id3v2UnpaddedSize(frames);
  size_t total = !Id3v2TakesPadding(frames) ? needed
                 : needed <= room           ? room
                                            : needed + (size_t)GrowthPadding(frames.frames.size(), kLeastId3v2Padding);
  std::optional<std::vector<uint8_t>> tag = FrameId3v2Tag(frames, total);
  if (!tag || !Id3v2TagReadsAs(*tag, frames)) return std::nullopt;
  return tag;
}

}  // namespace vlm
