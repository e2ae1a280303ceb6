#pragma once

namespace unzlib {

// The processors this process may run on now (its affinity, not the machine's count).
unsigned UsableProcessors();

}  // namespace unzlib
