/*
 * Hands out one shared factory wired to CSonometa2::Create, built on the first call.
 */
#include "server/class_factory.h"

#include "object/server_lock.h"
#include "object/sonometa2_object.h"
#include "vlm/class_factory.h"

namespace vlm::server {

IClassFactory* Sonometa2Factory() {
  static StaticClassFactory<CSonometa2::Create, ComponentModuleLock> factory;
  return &factory;
}

}  // namespace vlm::server
