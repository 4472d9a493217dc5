/*
 * Points VLM_REGISTRY at a file in the test's own temporary directory for the length of each test
 * and restores the earlier setting afterwards, while the loaded module is shared by the whole
 * process. The derived fixture goes on to register the module and create an object through that
 * registry.
 */
#include "server/module_host.h"

#include <cstdlib>

#include "vlm/objects.h"

namespace servertest {

const ModuleExports& Module() {
  static const ModuleExports exports = vlmtest::LoadModuleExports(VLM_COMPONENT_MODULE);
  return exports;
}

void ModuleTest::SetUp() {
  // Each test its own registry, so tests running side by side never meet.
  if (const char* old = std::getenv("VLM_REGISTRY")) {
    hadRegistry_ = true;
    savedRegistry_ = old;
  }
  registryPath_ = dir_.File("registry.reg");
  ::setenv("VLM_REGISTRY", registryPath_.c_str(), 1);
  Module();
}

void ModuleTest::TearDown() {
  if (hadRegistry_)
    ::setenv("VLM_REGISTRY", savedRegistry_.c_str(), 1);
  else
    ::unsetenv("VLM_REGISTRY");
}

vlm::RegistryTree ModuleTest::Registry() {
  vlm::RegistryTree tree;
  EXPECT_EQ(vlm::ReadRegistry(&tree), S_OK);
  return tree;
}

vlm::ComPtr<ISonometa2> ModuleTest::CreateByProgId(const char16_t* progId) {
  vlm::ComPtr<ISonometa2> object;
  CLSID clsid;
  EXPECT_EQ(CLSIDFromProgID(progId, &clsid), S_OK);
  EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_ISonometa2, object.outVoid()), S_OK);
  return object;
}

void RegisteredModuleTest::SetUp() {
  ModuleTest::SetUp();
  ASSERT_EQ(Module().registerServer(), S_OK);
  object_ = CreateByProgId();
  // A fatal failure in SetUp makes gtest skip the test body, so tests can use object_ without
  // checking it.
  ASSERT_TRUE(object_);
}

std::string Text(const GUID& g) { return vlm::GuidToString(g); }

}  // namespace servertest
