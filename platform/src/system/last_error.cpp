// The calling thread's last error code.
#include "plat/types.h"

namespace {
thread_local DWORD t_lastError = ERROR_SUCCESS;
}  // namespace

PLATAPI DWORD GetLastError(void) { return t_lastError; }

PLATAPI void SetLastError(DWORD code) { t_lastError = code; }
