// Counts the heap allocations of the whole bench process (malloc family and operator new), cheaply enough
// to stay on while the engine is measured.
#pragma once

#include <cstdint>

namespace qvx::bench {

struct AllocationCount {
    std::uint64_t heap = 0;   // malloc, calloc, realloc to a new block (operator new included)
    std::uint64_t cxxNew = 0; // operator new / new[] alone
    AllocationCount operator-(const AllocationCount &o) const { return {heap - o.heap, cxxNew - o.cxxNew}; }
};

AllocationCount Allocations();

} // namespace qvx::bench
