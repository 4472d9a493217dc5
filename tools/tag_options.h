// The tag options of `sonometa2 set` (--title, --infoTitle, ...), parsed
// and then put into an object.
#pragma once
#include <string>
#include <vector>

#include "vlmsonometa2/sonometa2.h"

namespace tool {

bool ParseInt(const char* text, int* out);

class TagEdits {
 public:
  // Parses one option with its value; returns how many arguments after the
  // option it used (1), or -1 with a message.
  int Parse(const std::string& option, const char* value, std::string* error);
  // Empties every tag first when --clear was given, then puts the values.
  bool Apply(ISonometa2* obj) const;
  bool empty() const { return !clear && edits_.empty(); }
  bool clear = false;

 private:
  struct Edit {
    int property;  // index into the property table
    std::string text;
    int number = 0;
  };
  std::vector<Edit> edits_;
};

// One line per option for the help texts.
std::string TagOptionsHelp();

}  // namespace tool
