#pragma once
// Every heap block counted: a bench program that includes this (in one of
// its files) puts a counting malloc in front of the C library's, so blocks
// served by mmap, by the C++ runtime and by the libraries count too. It
// keeps the bytes held (the blocks' usable size), their high-water mark and
// the number of allocations made.
#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

// The C library's allocator does the work.
extern "C" {
void* __libc_malloc(size_t);
void __libc_free(void*);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
}

namespace heap {
inline std::atomic<int64_t> live{0};
inline std::atomic<int64_t> peak{0};
inline std::atomic<int64_t> allocations{0};
inline void Took(void* p) {
    if (!p) return;
    allocations.fetch_add(1, std::memory_order_relaxed);
    const auto n = static_cast<int64_t>(malloc_usable_size(p));
    const int64_t now = live.fetch_add(n, std::memory_order_relaxed) + n;
    int64_t top = peak.load(std::memory_order_relaxed);
    while (now > top && !peak.compare_exchange_weak(top, now, std::memory_order_relaxed)) {
    }
}
inline void Gave(void* p) {
    if (p) live.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
}
// The mark starts again from what is held now.
inline void ResetPeak() { peak.store(live.load()); }
inline double MB(int64_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }
}  // namespace heap

extern "C" {
void* malloc(size_t n) {
    void* p = __libc_malloc(n);
    heap::Took(p);
    return p;
}
void free(void* p) {
    heap::Gave(p);
    __libc_free(p);
}
void* calloc(size_t n, size_t size) {
    void* p = __libc_calloc(n, size);
    heap::Took(p);
    return p;
}
void* realloc(void* old, size_t n) {
    const int64_t was = old ? static_cast<int64_t>(malloc_usable_size(old)) : 0;
    void* p = __libc_realloc(old, n);
    if (p || n == 0) heap::live.fetch_sub(was, std::memory_order_relaxed);  // the old block is gone
    heap::Took(p);
    return p;
}
void* memalign(size_t align, size_t n) {
    void* p = __libc_memalign(align, n);
    heap::Took(p);
    return p;
}
void* aligned_alloc(size_t align, size_t n) { return memalign(align, n); }
int posix_memalign(void** out, size_t align, size_t n) {
    void* p = memalign(align, n);
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}
void* valloc(size_t n) { return memalign(4096, n); }
void* pvalloc(size_t n) { return memalign(4096, (n + 4095) & ~size_t{4095}); }
}
