// The tag options of `sonometa2 set` (--title, --infoTitle, ...): the table
// of properties, the values given, putting them into an object and judging
// what a file read back holds against them.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "key_edits.h"
#include "vlmsonometa2/sonometa2.h"

namespace tool {

bool ParseInt(const char* text, int* out);

struct TagProperty {
  enum Kind { Text, Short, Long };
  const char* option;    // --title
  const char* property;  // --infoTitle
  Kind kind;
  HRESULT (ISonometa2::*putText)(BSTR);
  HRESULT (ISonometa2::*getText)(BSTR*);
  HRESULT (ISonometa2::*putShort)(SHORT);
  HRESULT (ISonometa2::*getShort)(SHORT*);
  HRESULT (ISonometa2::*putLong)(LONG);
  HRESULT (ISonometa2::*getLong)(LONG*);
  const char* help;
};

std::span<const TagProperty> TagProperties();

class TagEdits {
 public:
  TagEdits();
  // One slot per property, in the table's order; the parser fills them.
  std::vector<std::optional<std::string>> values;
  bool clear = false;
  KeyEdits keys;  // --tag, --remove-tag: put after the properties

  bool empty() const;
  // Empties every tag first when clear, then puts the values. A genre number
  // also gives the genre's name as the genre text (what ID3v2, Vorbis
  // comments, INFO and ASF store), unless a genre text is given too.
  HRESULT Apply(ISonometa2* obj) const;
  // One message per value that the object (holding what a file read back)
  // does not hold as given: cut, changed characters, numbers out of range.
  std::vector<std::string> Losses(ISonometa2* readBack) const;
};

}  // namespace tool
