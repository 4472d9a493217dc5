// The public type codes live where they cannot all be made from the format
// table: the public header, the Python client and the type library the
// module publishes (made from the table, but seen here as a host sees it).
// This test holds the three to the table, so a format added with a new
// code and missing from any of them fails here.
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "object/format_table.h"
#include "server/module_host.h"
#include "vlm/typeinfo.h"

namespace servertest {
namespace {

using vlm::ComPtr;

struct TypeCode {
  std::string name;
  int32_t value;
  bool operator==(const TypeCode&) const = default;
};

std::ostream& operator<<(std::ostream& os, const TypeCode& c) { return os << c.name << " = " << c.value; }

// TYPE_NONE, then the code of every row of the table in the order of the codes.
std::vector<TypeCode> CodesOfTable() {
  std::vector<TypeCode> codes = {{"TYPE_NONE", TYPE_NONE}};
  for (const vlm::FormatDescriptor* f : vlm::AllFormats()) codes.push_back({f->typeName, f->type});
  std::sort(codes.begin() + 1, codes.end(), [](const TypeCode& a, const TypeCode& b) { return a.value < b.value; });
  return codes;
}

// The description of each code in the type library: the row's name.
std::string DescriptionInTable(int32_t value) {
  if (value == TYPE_NONE) return "no type known";
  for (const vlm::FormatDescriptor* f : vlm::AllFormats())
    if (f->type == value) return f->name;
  return {};
}

std::string SourceFile(const std::string& relative) {
  std::ifstream in(std::string(VLM_SOURCE_DIR) + "/" + relative);
  EXPECT_TRUE(in) << relative;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every "TYPE_X = N" that begins a line of text (after its indent), with
// `after` behind the number (the header's ","), in their order.
std::vector<TypeCode> Assignments(const std::string& text, const std::string& after) {
  std::vector<TypeCode> codes;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const size_t start = line.find_first_not_of(' ');
    const size_t equals = line.find(" = ");
    if (start == std::string::npos || line.compare(start, 5, "TYPE_") != 0 || equals == std::string::npos) continue;
    const std::string value = line.substr(equals + 3);
    const size_t digits = value.find_first_not_of("0123456789");
    if (digits == 0 || value.substr(std::min(digits, value.size())) != after) continue;
    codes.push_back({line.substr(start, equals - start), std::stoi(value)});
  }
  return codes;
}

// The part of text from the first `open` to the `close` after it.
std::string Between(const std::string& text, const std::string& open, const std::string& close) {
  const size_t start = text.find(open);
  EXPECT_NE(start, std::string::npos) << open;
  if (start == std::string::npos) return {};
  const size_t end = text.find(close, start);
  return text.substr(start + open.size(), end == std::string::npos ? std::string::npos : end - start - open.size());
}

class TypeCodesTest : public RegisteredModuleTest {
 protected:
  // The enumeration of Type in the type library of the object's interface.
  ComPtr<ITypeInfo> Enumeration() {
    ComPtr<ITypeInfo> info;
    EXPECT_EQ(object_->GetTypeInfo(0, 0, info.out()), S_OK);
    ComPtr<ITypeLib> lib;
    EXPECT_EQ(info->GetContainingTypeLib(lib.out(), nullptr), S_OK);
    for (UINT i = 0; lib && i < lib->GetTypeInfoCount(); ++i) {
      ComPtr<ITypeInfo> t;
      TYPEATTR attr;
      if (lib->GetTypeInfo(i, t.out()) == S_OK && t->GetTypeAttr(&attr) == S_OK && attr.typekind == TKIND_ENUM)
        return t;
    }
    ADD_FAILURE() << "no enumeration in the type library";
    return {};
  }
};

TEST_F(TypeCodesTest, HeaderTypeLibraryAndPythonClientHoldTheCodesOfTheTable) {
  const std::vector<TypeCode> table = CodesOfTable();

  // The public header's enumeration of the codes.
  const std::string header = SourceFile("include/vlmsonometa2/sonometa2.h");
  EXPECT_EQ(Assignments(Between(header, "enum : SHORT {", "};"), ","), table) << "the public header";

  // The type library, with each code described by its row's name.
  ComPtr<ITypeInfo> enumeration = Enumeration();
  ASSERT_TRUE(enumeration);
  std::vector<TypeCode> published;
  const VARDESC* v = nullptr;
  for (UINT i = 0; enumeration->GetVarDesc(i, &v) == S_OK; ++i) {
    BSTR name = nullptr, help = nullptr;
    ASSERT_EQ(enumeration->GetDocumentation(v->memid, &name, &help, nullptr, nullptr), S_OK);
    published.push_back({vlmtest::Take(name), v->value});
    EXPECT_EQ(vlmtest::Take(help), DescriptionInTable(v->value)) << published.back();
  }
  EXPECT_EQ(published, table) << "the type library";

  // The Python client's constants, its exports and its typing stubs.
  const std::string client = SourceFile("python/sonometa2/__init__.py");
  const std::string stubs = SourceFile("python/sonometa2/__init__.pyi");
  EXPECT_EQ(Assignments(client, ""), table) << "the Python client";
  const std::string exported = Between(client, "__all__ = [", "]");
  EXPECT_EQ(Between(stubs, "__all__ = [", "]"), exported);
  for (const TypeCode& c : table) {
    EXPECT_NE(exported.find('"' + c.name + '"'), std::string::npos) << c.name << " is not in __all__";
    EXPECT_NE(stubs.find("\n" + c.name + ": int\n"), std::string::npos) << c.name << " has no typing stub";
  }
}

}  // namespace
}  // namespace servertest
