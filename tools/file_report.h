// Everything the component tells about one file, gathered for printing.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include "vlmsonometa2/sonometa2.h"

namespace tool {

struct Value {
  enum Kind { Number, Text } kind = Number;
  long long number = 0;
  std::optional<std::string> text;  // null string as nothing
};

struct CueReport {
  std::vector<std::pair<std::string, Value>> fields;
};

struct FileReport {
  std::string file;
  HRESULT status = S_OK;
  std::optional<std::string> error;
  std::vector<std::pair<std::string, Value>> properties;
  std::vector<CueReport> cues;
};

// Reads every property and cue of the object (after GetAudioInformation).
FileReport Collect(ISonometa2* obj, const std::string& file, HRESULT status, std::optional<std::string> error);

std::string FormatJson(const FileReport& r);
// The cue list alone: a JSON array, or one line per cue.
std::string FormatCuesJson(const FileReport& r);
std::string FormatCuesText(const FileReport& r);
std::string FormatText(const FileReport& r);

}  // namespace tool
