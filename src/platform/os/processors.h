// How many processors this program's threads can run on at once.
#pragma once

namespace penna::platform {

// The processors this process may run on: fewer than the machine has when an affinity mask
// (taskset, a container's cpuset) keeps it from some; at least 1.
unsigned UsableProcessors();

}  // namespace penna::platform
