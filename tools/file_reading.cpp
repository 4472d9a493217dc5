#include "file_reading.h"

#include "audio_object.h"
#include "content_kind.h"
#include "format_types.h"
#include "vlm/errorinfo.h"

namespace tool {
namespace {

// The component reads any file with success and leaves what it found in the
// fields; a file that holds no audio of a type it reads fails here, with the
// status that names why: a format not read (no type, WMA left out), or a
// file that is not the audio its type says.
HRESULT NotAudioStatus(SHORT type, bool noWma) {
  if (!FormatTypeOf(type) || (type == TYPE_WMA && noWma)) return AUDIO_E_FORMATNOTSUPPORTED;
  return AUDIO_E_FORMATFILE;
}

std::string NotAudio(SHORT type, const std::string& file, bool noWma) {
  std::string kind = ContentKind(file);
  const FormatType* t = FormatTypeOf(type);
  if (!t) return kind.empty() ? "unsupported format" : "unsupported format: " + kind;
  if (type == TYPE_WMA && noWma) return "WMA files are not read with --no-wma";
  std::string s = std::string("not ") + t->article + " " + t->name + " file";
  if (!kind.empty() && kind != t->name) s += " (the content is " + kind + ")";
  return s;
}

// ID3v2 when the file has one or neither tag, else ID3v1.
int VersionFor(const MpegTags& tags) { return tags.id3v2 || !tags.id3v1 ? 2 : 1; }

// The names the component reads as MPEG audio (by their extension, in any case).
bool NamedAsMpeg(const std::string& file) {
  size_t dot = file.find_last_of("./");
  if (dot == std::string::npos || file[dot] != '.') return false;
  std::string ext = file.substr(dot);
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
  for (const char* mpeg : {".mp3", ".mp2", ".mp1", ".mpeg", ".mpg"})
    if (ext == mpeg) return true;
  return false;
}

}  // namespace

std::string TypeName(SHORT type) {
  const FormatType* t = FormatTypeOf(type);
  return t ? t->name : "";
}

FileRead::FileRead(const std::string& file, const Options& o, int tagVersion, ObjectUse use) {
  if (use == ObjectUse::Own) {
    own_ = CreateSonometa2(&createFailure_);
    obj_ = own_.get();
  } else {
    obj_ = ThreadSonometa2(&createFailure_);
  }
  if (!obj_) return;
  obj_->put_mp3FastAnalysis(o.fast ? VARIANT_TRUE : VARIANT_FALSE);
  if (o.noWma) obj_->put_WmaFormatEnabled(VARIANT_FALSE);
  // The tag version only matters to files read as MPEG audio. Their tags are
  // looked at before the read when the name says MPEG; another file that
  // reads as MPEG is read again when its tags ask for the other version.
  // The tags are looked at once; a later look only checks that the file
  // is as it was (a read may first put right a write cut off there).
  std::optional<MpegTags> seen;
  auto tags = [&]() -> const MpegTags& {
    if (!seen || !StillAsSeen(*seen, file)) seen = MpegTagsIn(file);
    return *seen;
  };
  const bool choose = !tagVersion && o.tagVersion == TagVersion::Auto;
  const bool chosenFirst = choose && NamedAsMpeg(file);
  if (tagVersion)
    versionUsed_ = tagVersion;
  else if (!choose)
    versionUsed_ = (int)o.tagVersion;
  else
    versionUsed_ = chosenFirst ? VersionFor(tags()) : 2;
  Read(file);
  if (choose && !chosenFirst && SUCCEEDED(status_) && type_ == TYPE_MPEG) {
    int wanted = VersionFor(tags());
    if (wanted != versionUsed_) {
      versionUsed_ = wanted;
      Read(file);
    }
  }
  if (FAILED(status_)) {
    error_ = TakeErrorDescription().value_or("cannot be read");
    return;
  }
  warning_ = TakeErrorDescription();
  // What the reader produced decides: no type, or no audio stream.
  LONG frequency = 0;
  obj_->get_Frequency(&frequency);
  if (type_ == TYPE_NONE || frequency <= 0) {
    error_ = NotAudio(type_, file, o.noWma);
    status_ = NotAudioStatus(type_, o.noWma);
    return;
  }
  if (type_ == TYPE_MPEG) {
    if (o.tagVersion != TagVersion::Auto || (versionUsed_ == 2 ? tags().id3v2 : tags().id3v1))
      tagVersion_ = versionUsed_;
  }
}

void FileRead::Read(const std::string& file) {
  obj_->put_mp3TagInfoVersion((SHORT)versionUsed_);
  SetErrorInfo(0, nullptr);  // a record left now is this read's own
  status_ = obj_->GetAudioInformation(MakeNameBstr(file).get());
  type_ = TYPE_NONE;
  obj_->get_Type(&type_);
}

}  // namespace tool
