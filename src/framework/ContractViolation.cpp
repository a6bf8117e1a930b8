#include "framework/ContractViolation.h"

#include <cstdlib>

void RaiseContractViolation(DWORD code) {
  RaiseException(code, EXCEPTION_NONCONTINUABLE, 0, nullptr);
  // A non-continuable exception never returns; if a handler tries, the platform raises again.
  std::abort();
}
