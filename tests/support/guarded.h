// Caller arrays that sit against an inaccessible page, so that a read or
// write one element outside them crashes at once instead of corrupting
// memory silently.
//
//   Guarded<PtXY> a(n, Guard::After);   // a[n] is on the inaccessible page
//   Guarded<PtXY> b(n, Guard::Before);  // b[-1] is on the inaccessible page
//
// One array can only be flush with one page boundary (its length is rarely a
// whole number of pages). Under AddressSanitizer the rest of the array's
// pages is poisoned as well, so an access just past the other end is caught
// at once too (to the byte where the array ends, to ASan's 8-byte granule
// where it begins); without it, functions that must neither underrun nor
// overrun are run once with each placement.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GUARDED_POISONS_SLACK 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define GUARDED_POISONS_SLACK 1
#endif
#if defined(GUARDED_POISONS_SLACK)
#include <sanitizer/asan_interface.h>
#endif

enum class Guard { After, Before };

// Whether both ends of every guarded array are caught, whichever is flush
// with the inaccessible page.
#if defined(GUARDED_POISONS_SLACK)
inline constexpr bool kGuardedBothEnds = true;
#else
inline constexpr bool kGuardedBothEnds = false;
#endif

namespace detail {

// Mappings of a body between two inaccessible pages. Programs that make many
// short-lived guarded arrays (the fuzz harnesses make dozens per input) spent
// a fifth of their time mapping, protecting and unmapping; a released
// mapping is therefore kept, guard pages still inaccessible, and handed out
// again for an array of the same mapped size.
struct Mapping {
    void *base;
    std::size_t total;
};

inline std::vector<Mapping> &spareMappings()
{
    static auto *spare = new std::vector<Mapping>;
    return *spare;
}

inline void *takeMapping(std::size_t total)
{
    auto &spare = spareMappings();
    for (auto it = spare.begin(); it != spare.end(); ++it) {
        if (it->total == total) {
            void *p = it->base;
            spare.erase(it);
            return p;
        }
    }
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    void *p = ::mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) std::abort();
    auto *b = static_cast<unsigned char *>(p);
    ::mprotect(b, page, PROT_NONE);
    ::mprotect(b + total - page, page, PROT_NONE);
    return p;
}

inline void giveBackMapping(void *base, std::size_t total)
{
    auto &spare = spareMappings();
    if (spare.size() < 64) {
        spare.push_back(Mapping{base, total});
        return;
    }
    ::munmap(base, total);
}

}  // namespace detail

template <class T>
class Guarded {
public:
    explicit Guarded(std::size_t n, Guard where = Guard::After) : n_(n)
    {
        page_ = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        const std::size_t bytes = n * sizeof(T);
        const std::size_t body = (bytes + page_ - 1) / page_ * page_;
        total_ = body + 2 * page_;
        base_ = static_cast<unsigned char *>(detail::takeMapping(total_));
        unsigned char *start = where == Guard::After ? base_ + page_ + (body - bytes) : base_ + page_;
        data_ = reinterpret_cast<T *>(start);
#if defined(GUARDED_POISONS_SLACK)
        ASAN_POISON_MEMORY_REGION(base_ + page_, static_cast<std::size_t>(start - (base_ + page_)));
        ASAN_POISON_MEMORY_REGION(start + bytes, static_cast<std::size_t>(base_ + page_ + body - (start + bytes)));
#endif
        if constexpr (std::is_trivially_default_constructible_v<T>) {
            std::memset(start, 0, bytes);  // T{} for the plain records and numbers used here
        } else {
            for (std::size_t i = 0; i < n; ++i) new (data_ + i) T{};
        }
    }
    Guarded(Guarded &&o) noexcept
        : n_(o.n_), page_(o.page_), total_(o.total_), base_(o.base_), data_(o.data_)
    {
        o.base_ = nullptr;
    }
    Guarded(const Guarded &) = delete;
    Guarded &operator=(const Guarded &) = delete;
    ~Guarded()
    {
        if (!base_) return;
#if defined(GUARDED_POISONS_SLACK)
        ASAN_UNPOISON_MEMORY_REGION(base_ + page_, total_ - 2 * page_);
#endif
        detail::giveBackMapping(base_, total_);
    }

    T *data() { return data_; }
    T &operator[](std::size_t i) { return data_[i]; }
    std::size_t size() const { return n_; }

    void fill(const T &v)
    {
        for (std::size_t i = 0; i < n_; ++i) data_[i] = v;
    }

private:
    std::size_t n_;
    std::size_t page_ = 0;
    std::size_t total_ = 0;
    unsigned char *base_ = nullptr;
    T *data_ = nullptr;
};
