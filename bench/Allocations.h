#pragma once
// Heap allocations counted over the whole process: the bench binary replaces the global
// operator new, so a benchmark can say how many allocations a steady frame makes
// (`AllocationCount()` before and after, divided by the frames). What the GL driver or a
// library allocates with malloc directly is not counted; what our code and the standard
// library allocate through new is.

#include <cstdint>

namespace tv::bench {

std::uint64_t AllocationCount();

}  // namespace tv::bench
