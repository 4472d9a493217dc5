// The sonometa2 command as a host of the registered component: register,
// unregister, and calls by name.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/test_support.h"
#include "vlm/registry.h"

namespace {

// Runs the built command in a shell and checks its exit code, output and messages, with a registry
// file private to each test. The fixture sets VLM_REGISTRY, which the child process inherits and
// which ReadRegistry in the test process follows too, so both see the same file. Tests that call
// members must run "register" first, since the command creates the component through that
// registry.
struct CommandRun {
  int exitCode = -1;
  std::string out, err;
};

class CommandTest : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("VLM_REGISTRY", registry_.c_str(), 1); }
  void TearDown() override { ::unsetenv("VLM_REGISTRY"); }

  // Runs the command with arguments that the shell takes literally.
  CommandRun Command(const std::vector<std::string>& args) {
    // Each argument goes between single quotes without escaping, so it must not contain a single
    // quote itself.
    std::string line = std::string("'") + VLM_COMMAND + "'";
    for (const std::string& a : args) line += " '" + a + "'";
    // popen hands back standard output alone, so standard error goes to a file in the temporary
    // directory.
    std::string errFile = dir_.File("stderr");
    line += " 2>'" + errFile + "'";
    CommandRun r;
    FILE* p = ::popen(line.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    // Waits for the child to end, so the error file is complete when it is read below.
    int status = ::pclose(p);
    // A child that did not exit normally, for example one ended by a signal, gives -1.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    vlmtest::Bytes err = vlmtest::ReadFile(errFile);
    r.err.assign(err.begin(), err.end());
    return r;
  }

  vlmtest::TempDir dir_;
  // Built from dir_, so it must stay declared after it: members are initialised in declaration
  // order.
  std::string registry_ = dir_.File("registry.reg");
};

TEST_F(CommandTest, RegisterAndUnregisterWriteTheRegistryTheEnvironmentNames) {
  CommandRun reg = Command({"register"});
  EXPECT_EQ(reg.exitCode, 0) << reg.err;
  EXPECT_NE(reg.out.find("registered VlmSonometa2.so into " + registry_), std::string::npos) << reg.out;
  vlm::RegistryTree tree;
  ASSERT_EQ(vlm::ReadRegistry(&tree), S_OK);
  EXPECT_EQ(tree.Value("VlmSonometa2.Sonometa2\\CurVer").value_or(""), "VlmSonometa2.Sonometa2.2");

  CommandRun unreg = Command({"unregister"});
  EXPECT_EQ(unreg.exitCode, 0) << unreg.err;
  // Read again from the file, as the tree holds what was there before unregister. The component's
  // own keys must be gone while the shared CLSID key remains.
  ASSERT_EQ(vlm::ReadRegistry(&tree), S_OK);
  EXPECT_FALSE(tree.HasKey("VlmSonometa2.Sonometa2\\CurVer"));
  EXPECT_TRUE(tree.HasKey("CLSID"));

  // With the registration removed, the command fails when it creates the component, before the
  // missing file matters. That is exit code 1; a mistake in the command line, as below, is 2.
  CommandRun info = Command({"info", "whatever.wav"});
  EXPECT_EQ(info.exitCode, 1);
  EXPECT_NE((info.out + info.err).find("cannot create the component"), std::string::npos) << info.err;
  EXPECT_EQ(Command({"register", "extra"}).exitCode, 2);
}

TEST_F(CommandTest, CallInvokesAMemberByNameAndPrintsItsResult) {
  ASSERT_EQ(Command({"register"}).exitCode, 0);
  std::string song = dir_.File("song.mp3");
  // The contents are 64 zero bytes, enough for the --read row below to report a type.
  vlmtest::WriteFile(song, std::string(64, '\0'));
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string out;
  };
  // Member names match in any letter case, and a call without a result prints nothing. An unknown
  // member, a bad argument or a missing one exits with 1, while a line the parser rejects exits
  // with 2.
  const Case cases[] = {
      {{"call", "GenreToString", "99"}, 0, "Acoustic \n"},
      {{"call", "genretostring", "12"}, 0, "Other\n"},
      {{"call", "InsertCue", "1", "2", "label"}, 0, ""},
      {{"call", "--read", song, "Type"}, 0, "2\n"},
      {{"call", "mp3FastAnalysis"}, 0, "False\n"},
      {{"call", "NoSuchMember"}, 1, ""},
      {{"call", "GenreToString", "many"}, 1, ""},
      {{"call", "GenreToString"}, 1, ""},
      {{"call"}, 2, ""},
      {{"call", "--read"}, 2, ""},
  };
  for (const Case& c : cases) {
    CommandRun r = Command(c.args);
    std::string what = c.args.size() > 1 ? c.args[1] : c.args[0];
    EXPECT_EQ(r.exitCode, c.exitCode) << what << ": " << r.err;
    EXPECT_EQ(r.out, c.out) << what;
  }
}

// The same missing file is reached by calling the member directly and through --read. Both must
// leave standard output empty and print the error's description and source on standard error.
TEST_F(CommandTest, ACallThatFailsPrintsTheErrorRecord) {
  ASSERT_EQ(Command({"register"}).exitCode, 0);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"call", "GetAudioInformation", dir_.File("missing.wav")},
        std::vector<std::string>{"call", "--read", dir_.File("missing.wav"), "Type"}}) {
    CommandRun r = Command(args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("File Access error."), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("source: VlmSonometa2.Sonometa2.2"), std::string::npos) << r.err;
  }
}

}  // namespace
