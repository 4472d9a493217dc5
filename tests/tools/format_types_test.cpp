// The command's list of types is made from the component's format table
// when the command is built: it holds each row's code, name and article, and
// the help's types line names them all.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "file_reading.h"
#include "format_types.h"
#include "object/format_table.h"

namespace {

using Row = std::tuple<SHORT, std::string, std::string>;

TEST(FormatTypes, AreTheRowsOfTheFormatTable) {
  std::vector<Row> table, listed;
  for (const vlm::FormatDescriptor* f : vlm::AllFormats()) table.emplace_back(f->type, f->name, f->article);
  std::sort(table.begin(), table.end());
  for (const tool::FormatType& t : tool::FormatTypes()) listed.emplace_back(t.code, t.name, t.article);
  EXPECT_EQ(listed, table);
  for (const vlm::FormatDescriptor* f : vlm::AllFormats()) EXPECT_EQ(tool::TypeName(f->type), f->name);
  EXPECT_EQ(tool::TypeName(TYPE_NONE), "");
}

TEST(FormatTypes, HelpLineNamesEveryTypeWithinTheHelpWidth) {
  const std::string help = tool::TypesHelp();
  ASSERT_FALSE(help.empty());
  EXPECT_EQ(help.back(), '\n');
  std::string joined;
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(line.size(), 82u) << line;
    joined += (joined.empty() ? "" : " ") + line;
  }
  EXPECT_EQ(joined.rfind("Types: 1 RIFF WAVE, 2 MPEG audio,", 0), 0u) << joined;
  for (const tool::FormatType& t : tool::FormatTypes())
    EXPECT_NE(joined.find(" " + std::to_string(t.code) + " " + t.name), std::string::npos) << t.name;
  // Ogg Opus files named .ogg or .oga are found by their content.
  EXPECT_NE(joined.find("8 Ogg Opus (also an Ogg Opus stream named .ogg or .oga), 9 MP4"), std::string::npos) << joined;
  EXPECT_EQ(joined.back(), '.') << joined;
}

}  // namespace
