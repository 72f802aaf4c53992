// The processors of the affinity mask where the system has one, the machine's count elsewhere.
#include "platform/os/processors.h"

#if defined(__linux__)
#include <sched.h>
#endif

#include <thread>

namespace penna::platform {

unsigned UsableProcessors() {
#if defined(__linux__)
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return static_cast<unsigned>(CPU_COUNT(&set));
#endif
  const unsigned machine = std::thread::hardware_concurrency();
  return machine > 0 ? machine : 1;
}

}  // namespace penna::platform
