// Every key and picture the component reports for a file (through
// ISonometa3), gathered beside the thirteen fields and written as JSON after
// every other key of the file's object.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vlmsonometa2/sonometa2.h"

namespace tool {

struct PictureReport {
  long type = 0;
  std::string mime, description;
  long width = 0, height = 0;
  long long size = 0;
  std::optional<std::string> sha256;  // nothing when the data is refused
};

struct TagReport {
  std::vector<std::pair<std::string, std::vector<std::string>>> tags;
  std::vector<PictureReport> pictures;
};

// Nothing when the object has no ISonometa3 (a component of an older release).
std::optional<TagReport> CollectTags(ISonometa2* obj);

// ,"tags":{KEY:[values...]},"pictures":[{...}] added to out.
void AppendTagsJson(std::string& out, const TagReport& r);

// The values of a VT_ARRAY | VT_BSTR variant as UTF-8 (the variant is cleared).
std::vector<std::string> TakeStringArray(VARIANT& v);

}  // namespace tool
