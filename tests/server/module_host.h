// The component module as a host sees it: loaded from its file, registered
// into a registry of the test's own, objects created by ProgID.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "support/module_exports.h"
#include "support/test_support.h"
#include "vlm/registry.h"
#include "vlmsonometa2/sonometa2.h"

namespace servertest {

using vlmtest::ModuleExports;

// The module, loaded once per process like a host's object services do.
const ModuleExports& Module();

class ModuleTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The registry as the file now holds it.
  vlm::RegistryTree Registry();
  // An object made through the registry: ProgID, class identity, module.
  vlm::ComPtr<ISonometa2> CreateByProgId(const char16_t* progId = VLMSONOMETA2_PROGID_INDEPENDENT);

  vlmtest::TempDir dir_;
  std::string registryPath_;

 private:
  std::string savedRegistry_;
  bool hadRegistry_ = false;
};

// With the component registered and one object made through the registry.
class RegisteredModuleTest : public ModuleTest {
 protected:
  void SetUp() override;
  vlm::ComPtr<ISonometa2> object_;
};

// The registry text of a class identity, "{...}".
std::string Text(const GUID& g);

}  // namespace servertest
