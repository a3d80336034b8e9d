// Global allocation counters: malloc, calloc and realloc are interposed in this executable and forwarded to
// the C library's own allocator, and the replaceable operator new counts C++ allocations on top. Qt keeps
// string and byte-array buffers on malloc, so counting operator new alone would miss most of them.
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *pointer, size_t size);
void __libc_free(void *pointer);
}

namespace {
std::atomic<std::uint64_t> g_heap{0};
std::atomic<std::uint64_t> g_new{0};

void *allocateForNew(std::size_t size) {
    g_new.fetch_add(1, std::memory_order_relaxed);
    void *p = std::malloc(size == 0 ? 1 : size);
    if (!p)
        throw std::bad_alloc();
    return p;
}
} // namespace

extern "C" {

void *malloc(size_t size) {
    g_heap.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

void *calloc(size_t count, size_t size) {
    g_heap.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

void *realloc(void *pointer, size_t size) {
    // Growing a buffer is an allocation as far as the engine's cost goes; shrinking to nothing is a free.
    if (size != 0)
        g_heap.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(pointer, size);
}

void free(void *pointer) {
    __libc_free(pointer);
}

} // extern "C"

void *operator new(std::size_t size) {
    return allocateForNew(size);
}
void *operator new[](std::size_t size) {
    return allocateForNew(size);
}
void *operator new(std::size_t size, const std::nothrow_t &) noexcept {
    g_new.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept {
    g_new.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void *pointer) noexcept {
    std::free(pointer);
}
void operator delete[](void *pointer) noexcept {
    std::free(pointer);
}
void operator delete(void *pointer, std::size_t) noexcept {
    std::free(pointer);
}
void operator delete[](void *pointer, std::size_t) noexcept {
    std::free(pointer);
}

namespace qvx::bench {

AllocationCount Allocations() {
    return {g_heap.load(std::memory_order_relaxed), g_new.load(std::memory_order_relaxed)};
}

} // namespace qvx::bench
