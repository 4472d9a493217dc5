// Everything the component tells about one file, gathered for printing as
// text, JSON or CSV, whole or limited to some fields.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include "tag_report.h"
#include "vlmsonometa2/sonometa2.h"

namespace tool {

struct Value {
  enum Kind { Number, Text } kind = Number;
  long long number = 0;
  std::optional<std::string> text;  // null string (or no value) as nothing
};

// One cue as the component gives it, held compactly: a file may have a
// million of them.
struct CueReport {
  static constexpr uint32_t kNoText = UINT32_MAX;
  LONG position = 0, length = 0;
  SHORT language = 0, country = 0, dialect = 0, codePage = 0;
  // Label, note and text one after the other; kNoText for a null one.
  std::string texts;
  uint32_t textLength[3] = {kNoText, kNoText, kNoText};

  void AddText(std::optional<std::string> text, int which);
  // 0 label, 1 note, 2 text; nothing for a null one.
  std::optional<std::string> Text(int which) const;
};

struct FileReport {
  std::string file;
  HRESULT status = S_OK;
  std::optional<std::string> error;
  std::optional<int> tagVersion;  // MPEG: the tag read
  std::vector<std::pair<std::string, Value>> properties;
  std::vector<CueReport> cues;
  std::optional<TagReport> tags;  // every key and picture, after the cues
};

// Reads every property and cue of the object (after GetAudioInformation).
FileReport Collect(ISonometa2* obj, const std::string& file, HRESULT status, std::optional<std::string> error);

// fields: the names to print (FieldNames() and tag:KEY columns); empty for
// all. Text and CSV print them in the order given, JSON in the order of
// FieldNames() with the tag:KEY columns after the cues.
std::string FormatJson(const FileReport& r, const std::vector<std::string>& fields = {});
std::string FormatText(const FileReport& r, const std::vector<std::string>& fields = {});
std::string CsvHeader(const std::vector<std::string>& fields);
std::string FormatCsv(const FileReport& r, const std::vector<std::string>& fields);
// The cue list alone: a JSON object with the file and its cues, or one line per cue.
std::string FormatCuesJson(const FileReport& r);
std::string FormatCuesText(const FileReport& r);

}  // namespace tool
