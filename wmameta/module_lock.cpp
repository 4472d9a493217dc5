/*
 * Holds the module's single lock count, built on first use.
 */
#include "module_lock.h"

namespace vlm::asf {

ModuleLock& WmaModuleLock() {
  static ModuleLock lock;
  return lock;
}

}  // namespace vlm::asf
