// The public type codes live where they cannot all be made from the format
// table: the public header, the Python client and the type library the
// module publishes (made from the table, but seen here as a host sees it).
// This test holds the three to the table, so a format added with a new
// code and missing from any of them fails here.
#include <algorithm>
#include <fstream>
#include <regex>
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

// Every "TYPE_X = N" of text that `assignment` matches, in their order.
std::vector<TypeCode> Assignments(const std::string& text, const std::regex& assignment) {
  std::vector<TypeCode> codes;
  for (std::sregex_iterator m(text.begin(), text.end(), assignment), end; m != end; ++m)
    codes.push_back({(*m)[1].str(), std::stoi((*m)[2].str())});
  return codes;
}

// The quoted names of a Python file's __all__ list.
std::string ExportList(const std::string& python) {
  std::smatch list;
  EXPECT_TRUE(std::regex_search(python, list, std::regex(R"(__all__ = \[([^\]]*)\])")));
  return list[1].str();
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
  std::smatch codes;
  ASSERT_TRUE(std::regex_search(header, codes, std::regex(R"(enum : SHORT \{([^}]*)\})")));
  EXPECT_EQ(Assignments(codes[1].str(), std::regex(R"((TYPE_\w+) = (\d+),)")), table) << "the public header";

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
  EXPECT_EQ(Assignments(client, std::regex(R"(\n(TYPE_\w+) = (\d+)(?=\n))")), table) << "the Python client";
  const std::string exported = ExportList(client);
  EXPECT_EQ(ExportList(stubs), exported);
  for (const TypeCode& c : table) {
    EXPECT_NE(exported.find('"' + c.name + '"'), std::string::npos) << c.name << " is not in __all__";
    EXPECT_NE(stubs.find("\n" + c.name + ": int\n"), std::string::npos) << c.name << " has no typing stub";
  }
}

}  // namespace
}  // namespace servertest
