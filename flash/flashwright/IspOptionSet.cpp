/*
 * Create allocates with nothrow new, so a failed allocation gives a null pointer that callers test
 * instead of an exception.
 */
#include "flashwright/IspOptionSet.h"

#include <new>
#include <utility>

namespace flashwright {

IspOptionSet::IspOptionSet(std::string kModuleDir) : moduleDir(std::move(kModuleDir)) {}

std::unique_ptr<IspOptionSet> IspOptionSet::Create(const std::string& kModuleDir) {
  return std::unique_ptr<IspOptionSet>(new (std::nothrow) IspOptionSet(kModuleDir));
}

}  // namespace flashwright
