// The registry's tree, its text file, and the locked, atomic edits.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include "support/test_support.h"
#include "vlm/registry.h"

namespace {

using vlm::RegistryTree;

// Points the registry at a file of the test's own for its lifetime.
class PrivateRegistry {
 public:
  // The directories sub/dir do not exist yet, so the first edit has to make them along with the
  // file.
  PrivateRegistry() : path_(dir_.File("sub/dir/registry.reg")) { ::setenv("VLM_REGISTRY", path_.c_str(), 1); }
  // The variable is removed, not set back to an earlier value.
  ~PrivateRegistry() { ::unsetenv("VLM_REGISTRY"); }
  const std::string& path() const { return path_; }

 private:
  // Must stay before path_: members are built in the order of declaration, and path_ is made from
  // dir_.
  vlmtest::TempDir dir_;
  std::string path_;
};

TEST(RegistryTreeTest, KeysAndValueNamesIgnoreCaseAndKeepTheirSpelling) {
  RegistryTree t;
  // An empty value name stands for the key's default value, which Value gives when called without
  // a name.
  t.SetValue("Vlm\\Key", "", "default");
  t.SetValue("VLM\\KEY", "Name", "one");
  // Replaces the text "one", but the name keeps its first spelling, "Name", as the key keeps
  // "Key".
  t.SetValue("vlm\\key", "NAME", "two");
  EXPECT_TRUE(t.HasKey("vlm"));
  EXPECT_EQ(t.Value("VLM\\key").value_or(""), "default");
  EXPECT_EQ(t.Value("Vlm\\Key", "name").value_or(""), "two");
  EXPECT_EQ(t.ValueNames("Vlm\\Key"), (std::vector<std::string>{"", "Name"}));
  EXPECT_EQ(t.SubKeys("VLM"), (std::vector<std::string>{"Key"}));
  EXPECT_FALSE(t.Value("Vlm\\Key", "other").has_value());
  EXPECT_FALSE(t.Value("Vlm\\Other").has_value());
}

TEST(RegistryTreeTest, DeleteTreeTakesOnlyWhatIsBelowTheKey) {
  RegistryTree t;
  // A\BC and A\B.x start with the same letters as A\B without lying below it, so comparing the
  // beginning of the text is not enough. In byte order '.' (0x2E) even sorts before the backslash
  // (0x5C), which puts A\B.x between A\B and A\B\C.
  for (const char* k : {"A\\B", "A\\B\\C\\D", "A\\BC", "A\\B.x", "AB"}) t.SetValue(k, "", k);
  t.DeleteTree("a\\b");
  EXPECT_FALSE(t.HasKey("A\\B"));
  EXPECT_FALSE(t.HasKey("A\\B\\C"));
  for (const char* kept : {"A", "A\\BC", "A\\B.x", "AB"}) EXPECT_TRUE(t.HasKey(kept)) << kept;
}

TEST(RegistryTreeTest, OnlyEmptyKeysAreRemovedAsEmpty) {
  RegistryTree t;
  // Setting a value makes the missing keys above it, so P exists too, with no value of its own. It
  // can go only once its child has gone, and the child only once its value has.
  t.SetValue("P\\Child", "", "v");
  t.CreateKey("Q");
  EXPECT_FALSE(t.DeleteKeyIfEmpty("P")) << "has a key below it";
  EXPECT_FALSE(t.DeleteKeyIfEmpty("P\\Child")) << "has a value";
  EXPECT_TRUE(t.DeleteValue("P\\Child", ""));
  EXPECT_TRUE(t.DeleteKeyIfEmpty("P\\Child"));
  EXPECT_TRUE(t.DeleteKeyIfEmpty("P"));
  EXPECT_TRUE(t.DeleteKeyIfEmpty("Q"));
  EXPECT_FALSE(t.HasKey("P"));
}

TEST(RegistryTreeTest, TextRoundTripsEveryCharacter) {
  RegistryTree t;
  std::string awkward = "quote\" backslash\\ tab\t line\nreturn\r bell\x07 high\xC3\xA9 [x]=@";
  t.SetValue("Key with ] and = and \"", "", awkward);
  t.SetValue("K", "name \"quoted\"", "");
  t.CreateKey("Empty\\Key");
  auto back = RegistryTree::Parse(t.Render());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Value("Key with ] and = and \"").value_or(""), awkward);
  // The stored text is empty, so has_value is asked: value_or("") could not tell it from a missing
  // value.
  EXPECT_TRUE(back->Value("K", "name \"quoted\"").has_value());
  EXPECT_TRUE(back->HasKey("Empty\\Key"));
  // Rendering what was read gives the same text again, so repeated edits do not change untouched
  // entries.
  EXPECT_EQ(back->Render(), t.Render());
}

TEST(RegistryTreeTest, KeysInAnyOrderReadAsInOrder) {
  // As a hand editor may leave them: a key before its parent, out of order, in other cases.
  const char* text =
      "[b\\Deep\\Key]\n@=\"deep\"\n"
      "[A\\Z]\n@=\"z\"\n"
      "[a\\m]\n@=\"m\"\n"
      "[B]\n\"v\"=\"b\"\n"
      "[A]\n@=\"a\"\n";
  auto t = RegistryTree::Parse(text);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->Value("B\\deep\\key").value_or(""), "deep");
  EXPECT_TRUE(t->HasKey("b\\deep"));
  EXPECT_EQ(t->Value("b", "V").value_or(""), "b");
  // Sub keys are sorted without regard to case: by bytes, Z (0x5A) would come before m (0x6D).
  EXPECT_EQ(t->SubKeys("a"), (std::vector<std::string>{"m", "Z"}));
  EXPECT_EQ(t->Value("a").value_or(""), "a");
  auto again = RegistryTree::Parse(t->Render());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Render(), t->Render());
  EXPECT_NE(t->Render().find("[b\\Deep]"), std::string::npos) << "a made parent keeps the spelling of its child";
}

TEST(RegistryTreeTest, MalformedTextIsRefused) {
  // Each text breaks one rule of the format; in the last, the two backslashes enclose a key
  // without a name.
  const char* bad[] = {
      "@=\"value before any key\"\n",
      "[Key\n",
      "[Key]\n@=unquoted\n",
      "[Key]\n@=\"unterminated\n",
      "[Key]\n\"\"=\"empty name\"\n",
      "[Key]\n@=\"bad escape \\q\"\n",
      "[Key]\n@=\"short hex \\x4\"\n",
      "[Key]\n@=\"trailing\" junk\n",
      "[]\n",
      "[A\\\\B]\n",
  };
  for (const char* text : bad) EXPECT_FALSE(RegistryTree::Parse(text)) << text;
  // What a reader must put up with: comments, blank lines, CRLF line ends and blanks around a
  // line's content.
  auto good = RegistryTree::Parse("; comment\r\n\r\n  [Key] \t\r\n@=\"v\"  \r\n\"n\"=\"w\"\r\n");
  ASSERT_TRUE(good);
  EXPECT_EQ(good->Value("Key", "n").value_or(""), "w");
}

TEST(RegistryFileTest, ItsPlaceComesFromTheEnvironment) {
  struct Case {
    const char* registry;
    const char* xdg;
    const char* home;
    std::string expected;
  };
  // VLM_REGISTRY wins and is used as it stands; then comes XDG_DATA_HOME, but only if absolute, so
  // "relative" falls through to HOME.
  const Case cases[] = {
      {"/r/file.reg", "/x", "/h", "/r/file.reg"},
      {nullptr, "/x", "/h", "/x/vlmsonometa2/registry.reg"},
      {nullptr, "relative", "/h", "/h/.local/share/vlmsonometa2/registry.reg"},
      {nullptr, nullptr, "/h", "/h/.local/share/vlmsonometa2/registry.reg"},
  };
  auto set = [](const char* name, const char* value) {
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  };
  // Copied into a string because the pointer from getenv may not outlast the setenv calls below.
  std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  for (const Case& c : cases) {
    set("VLM_REGISTRY", c.registry);
    set("XDG_DATA_HOME", c.xdg);
    set("HOME", c.home);
    // The path must be worked out anew at each call, as the environment changes between the rows.
    EXPECT_EQ(vlm::RegistryPath(), c.expected);
  }
  ::unsetenv("VLM_REGISTRY");
  ::unsetenv("XDG_DATA_HOME");
  ::setenv("HOME", home.c_str(), 1);
}

TEST(RegistryFileTest, EditsAreStoredAndAFailedEditChangesNothing) {
  PrivateRegistry registry;
  RegistryTree t;
  EXPECT_EQ(vlm::ReadRegistry(&t), S_OK) << "a missing file is an empty registry";
  EXPECT_EQ(vlm::EditRegistry([](RegistryTree& tree) {
              tree.SetValue("Kept", "", "1");
              return S_OK;
            }),
            S_OK);
  vlmtest::Bytes before = vlmtest::ReadFile(registry.path());
  // The callback changes the tree and then fails: its code comes back to the caller, and the
  // changed tree must not reach the file.
  EXPECT_EQ(vlm::EditRegistry([](RegistryTree& tree) {
              tree.DeleteTree("Kept");
              return E_ABORT;
            }),
            E_ABORT);
  EXPECT_EQ(vlmtest::ReadFile(registry.path()), before);
  ASSERT_EQ(vlm::ReadRegistry(&t), S_OK);
  EXPECT_EQ(t.Value("Kept").value_or(""), "1");
}

TEST(RegistryFileTest, ReadsFollowEveryChangeOfTheFile) {
  PrivateRegistry registry;
  // Every call starts with an empty tree, so the value seen must come from ReadRegistry and cannot
  // be left from the call before.
  auto valueNow = [] {
    RegistryTree t;
    EXPECT_EQ(vlm::ReadRegistry(&t), S_OK);
    return t.Value("K").value_or("<none>");
  };
  EXPECT_EQ(valueNow(), "<none>");
  vlm::EditRegistry([](RegistryTree& t) {
    t.SetValue("K", "", "by the registry");
    return S_OK;
  });
  EXPECT_EQ(valueNow(), "by the registry");
  // An editor that rewrites the file in place rather than replacing it.
  vlmtest::WriteFile(registry.path(), std::string("[K]\n@=\"by hand, in place\"\n"));
  // Rewriting in place keeps the file's inode number, so a reader that remembers the last tree
  // cannot go by that number alone.
  EXPECT_EQ(valueNow(), "by hand, in place");
  ::unlink(registry.path().c_str());
  // A removed file must read as empty again, not as the tree last seen.
  EXPECT_EQ(valueNow(), "<none>");
}

TEST(RegistryFileTest, AnUnreadableFileIsNeverOverwritten) {
  PrivateRegistry registry;
  // An edit that changes nothing still makes the file and its directories, which the damaged text
  // needs to be written into.
  vlm::EditRegistry([](RegistryTree&) { return S_OK; });
  const std::string damaged = "[Key]\n@=\"cut off";
  vlmtest::WriteFile(registry.path(), damaged);
  RegistryTree t;
  EXPECT_EQ(vlm::ReadRegistry(&t), REGDB_E_READREGDB);
  // The edit has to read the file first and stop at the failure. Going on from an empty tree would
  // replace the damaged text, which someone could still mend by hand, with the new key alone.
  EXPECT_EQ(vlm::EditRegistry([](RegistryTree& tree) {
              tree.SetValue("New", "", "x");
              return S_OK;
            }),
            REGDB_E_READREGDB);
  vlmtest::Bytes after = vlmtest::ReadFile(registry.path());
  EXPECT_EQ(std::string(after.begin(), after.end()), damaged);
}

}  // namespace
