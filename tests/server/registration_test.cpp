// What registration writes into the registry and removes again, and how
// hosts find the class through it.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "server/module_host.h"
#include "vlm/objects.h"

namespace servertest {
namespace {

using vlm::ComPtr;

const std::string kClass = "CLSID\\" + Text(CLSID_Sonometa2);
const std::string kLibrary = "TypeLib\\" + Text(LIBID_VlmSONOMETA2Lib) + "\\2.1";

struct Entry {
  std::string key, name, value;
};

// An empty name stands for the default value of the key. The help folder is the module path cut
// before its last slash, so "/a/b/m.so" would give "/a/b".
std::vector<Entry> ExpectedEntries() {
  std::string module = VLM_COMPONENT_MODULE;
  std::string folder = module.substr(0, module.find_last_of('/'));
  return {
      {"VlmSonometa2.Sonometa2.2", "", "VlmSonometa2 Class"},
      {"VlmSonometa2.Sonometa2.2\\CLSID", "", Text(CLSID_Sonometa2)},
      {"VlmSonometa2.Sonometa2", "", "VlmSonometa2 Class"},
      {"VlmSonometa2.Sonometa2\\CLSID", "", Text(CLSID_Sonometa2)},
      {"VlmSonometa2.Sonometa2\\CurVer", "", "VlmSonometa2.Sonometa2.2"},
      {kClass, "", "VlmSonometa2 Class"},
      {kClass + "\\ProgID", "", "VlmSonometa2.Sonometa2.2"},
      {kClass + "\\VersionIndependentProgID", "", "VlmSonometa2.Sonometa2"},
      {kClass + "\\InprocServer32", "", module},
      {kClass + "\\InprocServer32", "ThreadingModel", "Apartment"},
      {kClass + "\\TypeLib", "", Text(LIBID_VlmSONOMETA2Lib)},
      {kLibrary + "\\0\\win32", "", module},
      {kLibrary + "\\HELPDIR", "", folder},
      {"Interface\\" + Text(IID_ISonometa2) + "\\TypeLib", "", Text(LIBID_VlmSONOMETA2Lib)},
  };
}

using RegistrationTest = ModuleTest;

TEST_F(RegistrationTest, RegisterWritesTheEntriesOfTheClassAndItsLibrary) {
  ASSERT_EQ(Module().registerServer(), S_OK);
  vlm::RegistryTree tree = Registry();
  // A missing value turns into a text that no entry expects, so it fails visibly and is not
  // confused with an empty one.
  for (const Entry& e : ExpectedEntries())
    EXPECT_EQ(tree.Value(e.key, e.name).value_or("<missing>"), e.value) << e.key << " " << e.name;
  // This key carries no values, so the table above, which compares values, cannot cover it; its
  // presence and emptiness are checked separately.
  EXPECT_TRUE(tree.HasKey(kClass + "\\Programmable"));
  EXPECT_TRUE(tree.ValueNames(kClass + "\\Programmable").empty());
}

TEST_F(RegistrationTest, RegisterClearsTheClassKeyFirstAndRepeatsIdentically) {
  // Plants a leftover subkey and a stray value inside a key that registration itself writes.
  // Merely overwriting the known entries would leave both in place.
  vlm::EditRegistry([](vlm::RegistryTree& t) {
    t.SetValue(kClass + "\\Stale", "", "left by an older version");
    t.SetValue(kClass + "\\Programmable", "Stray", "value");
    return S_OK;
  });
  ASSERT_EQ(Module().registerServer(), S_OK);
  vlm::RegistryTree once = Registry();
  EXPECT_FALSE(once.HasKey(kClass + "\\Stale"));
  EXPECT_TRUE(once.ValueNames(kClass + "\\Programmable").empty());
  // The second run is compared as the whole rendered text, so a duplicated, moved or changed entry
  // anywhere in the registry would show, not just one in the expected table.
  ASSERT_EQ(Module().registerServer(), S_OK);
  EXPECT_EQ(Registry().Render(), once.Render());
}

TEST_F(RegistrationTest, UnregisterRemovesTheEntriesButKeepsSharedKeys) {
  std::string otherClass = "CLSID\\{00000000-1111-2222-3333-444444444444}";
  // Two foreign entries are planted: another class under the shared CLSID key, and a subkey inside
  // the component's own version-independent ProgID. The first must survive because CLSID is
  // shared, the second because removal there may take only what registration wrote.
  vlm::EditRegistry([&](vlm::RegistryTree& t) {
    t.SetValue(otherClass, "", "Another Class");
    t.SetValue("VlmSonometa2.Sonometa2\\AddedByOthers", "", "kept");
    return S_OK;
  });
  ASSERT_EQ(Module().registerServer(), S_OK);
  ASSERT_EQ(Module().unregisterServer(), S_OK);
  vlm::RegistryTree tree = Registry();
  // The versioned ProgID goes as a whole key, while under the independent one just the component's
  // own subkeys go.
  for (const char* gone : {"VlmSonometa2.Sonometa2.2", "VlmSonometa2.Sonometa2\\CLSID",
                           "VlmSonometa2.Sonometa2\\CurVer"})
    EXPECT_FALSE(tree.HasKey(gone)) << gone;
  EXPECT_FALSE(tree.HasKey(kClass));
  EXPECT_FALSE(tree.HasKey(kLibrary));
  EXPECT_FALSE(tree.HasKey("Interface\\" + Text(IID_ISonometa2)));
  EXPECT_TRUE(tree.HasKey("CLSID"));
  EXPECT_EQ(tree.Value(otherClass).value_or(""), "Another Class");
  EXPECT_EQ(tree.Value("VlmSonometa2.Sonometa2\\AddedByOthers").value_or(""), "kept");
  EXPECT_FALSE(tree.Value("VlmSonometa2.Sonometa2").has_value()) << "our value goes, the key stays for the other";

  EXPECT_EQ(Module().unregisterServer(), S_OK) << "nothing left to remove";
}

TEST_F(RegistrationTest, HostsFindTheClassByEitherProgId) {
  ASSERT_EQ(Module().registerServer(), S_OK);
  // The last spelling differs only in case, so the lookup must ignore case as registry keys do.
  for (const char16_t* progId : {VLMSONOMETA2_PROGID, VLMSONOMETA2_PROGID_INDEPENDENT, u"vlmsonometa2.SONOMETA2"}) {
    CLSID clsid = GUID_NULL;
    EXPECT_EQ(CLSIDFromProgID(progId, &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_Sonometa2);
  }
  // The way back from the class yields the versioned ProgID, not the independent one. The string
  // comes from the COM task allocator and the caller frees it.
  LPOLESTR progId = nullptr;
  ASSERT_EQ(ProgIDFromCLSID(CLSID_Sonometa2, &progId), S_OK);
  EXPECT_EQ(std::u16string(progId), VLMSONOMETA2_PROGID);
  CoTaskMemFree(progId);
  EXPECT_TRUE(CreateByProgId(VLMSONOMETA2_PROGID));
}

TEST_F(RegistrationTest, CurVerNamesTheVersionThatIsCreated) {
  ASSERT_EQ(Module().registerServer(), S_OK);
  // Registration also wrote a CLSID directly under the independent ProgID, and it still names this
  // component. Getting the other identity therefore shows that the lookup follows CurVer first:
  // Sonometa2 to Sonometa2.3 to its CLSID. Only the lookup is tested, as no server is registered
  // for that identity.
  GUID elsewhere = {0x01234567, 0x89AB, 0xCDEF, {1, 2, 3, 4, 5, 6, 7, 8}};
  vlm::EditRegistry([&](vlm::RegistryTree& t) {
    t.SetValue("VlmSonometa2.Sonometa2.3\\CLSID", "", Text(elsewhere));
    t.SetValue("VlmSonometa2.Sonometa2\\CurVer", "", "VlmSonometa2.Sonometa2.3");
    return S_OK;
  });
  CLSID clsid;
  ASSERT_EQ(CLSIDFromProgID(VLMSONOMETA2_PROGID_INDEPENDENT, &clsid), S_OK);
  EXPECT_EQ(clsid, elsewhere);
}

TEST_F(RegistrationTest, LookupsFailCleanlyWhenNothingIsRegistered) {
  // The outputs in this test start with a real identity or a non-null dummy, so the null results
  // prove that the failing calls cleared them.
  CLSID clsid = CLSID_Sonometa2;
  EXPECT_EQ(CLSIDFromProgID(VLMSONOMETA2_PROGID, &clsid), CO_E_CLASSSTRING);
  EXPECT_EQ(clsid, GUID_NULL);
  LPOLESTR progId = reinterpret_cast<LPOLESTR>(1);
  EXPECT_EQ(ProgIDFromCLSID(CLSID_Sonometa2, &progId), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(progId, nullptr);
  void* p = reinterpret_cast<void*>(1);
  EXPECT_EQ(CoCreateInstance(CLSID_Sonometa2, nullptr, CLSCTX_INPROC_SERVER, IID_ISonometa2, &p),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(p, nullptr);

  // Now the class is found but its module file does not exist, which must give a different status
  // from a class that is not registered.
  vlm::EditRegistry([](vlm::RegistryTree& t) {
    t.SetValue(kClass + "\\InprocServer32", "", "/nonexistent/VlmSonometa2.so");
    return S_OK;
  });
  EXPECT_EQ(CoCreateInstance(CLSID_Sonometa2, nullptr, CLSCTX_INPROC_SERVER, IID_ISonometa2, &p), CO_E_DLLNOTFOUND);
}

// Each child registers the module and adds values of its own, many times;
// with writers that lost each other's changes or tore the file, some values
// would be missing or the file would not read.
TEST_F(RegistrationTest, ParallelRegistrationsKeepTheRegistryWhole) {
  constexpr int kChildren = 2, kRounds = 40;
  std::vector<pid_t> children;
  for (int c = 0; c < kChildren; ++c) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // Checks that fail in a child would not reach the parent's test results, so the child counts
    // its failures and reports them through its exit status. It leaves by _exit so that it neither
    // goes on into the parent's remaining tests nor runs the exit handlers and stream flushes
    // copied by fork.
    if (pid == 0) {
      int failures = 0;
      for (int i = 0; i < kRounds; ++i) {
        if (Module().registerServer() != S_OK) ++failures;
        HRESULT hr = vlm::EditRegistry([&](vlm::RegistryTree& t) {
          // Each child has its own key and uses a new value name every round, so nothing is
          // overwritten legitimately: with 40 rounds, fewer than 40 names under a key means that
          // an update was lost.
          t.SetValue("Child" + std::to_string(c), "n" + std::to_string(i), std::to_string(i));
          return S_OK;
        });
        if (hr != S_OK) ++failures;
      }
      ::_exit(failures == 0 ? 0 : 1);
    }
    children.push_back(pid);
  }
  // Every child must have ended before the registry is read below. WIFEXITED is tested first
  // because a child killed by a signal has no meaningful exit status.
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  vlm::RegistryTree tree = Registry();
  for (int c = 0; c < kChildren; ++c)
    EXPECT_EQ(tree.ValueNames("Child" + std::to_string(c)).size(), (size_t)kRounds) << c;
  for (const Entry& e : ExpectedEntries())
    EXPECT_EQ(tree.Value(e.key, e.name).value_or("<missing>"), e.value) << e.key;
  // The lock file is expected to remain beside the registry; anything else in the folder would be
  // a leftover of a write.
  EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{"registry.reg", "registry.reg.lock"}))
      << "no temporary file is left behind";
}

}  // namespace
}  // namespace servertest
