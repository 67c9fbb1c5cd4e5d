#include "flashwright/RunContext.h"

namespace flashwright {

RunContext& TheRunContext() {
  // Constructed on first call; every later call returns the same object.
  static RunContext context;
  return context;
}

}  // namespace flashwright
