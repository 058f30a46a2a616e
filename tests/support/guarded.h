// Caller arrays that sit against an inaccessible page, so that a read or
// write one element outside them crashes at once instead of corrupting
// memory silently.
//
//   Guarded<PtXY> a(n, Guard::After);   // a[n] is on the inaccessible page
//   Guarded<PtXY> b(n, Guard::Before);  // b[-1] is on the inaccessible page
//
// One array can only be flush with one page boundary (its length is rarely a
// whole number of pages), so functions that must neither underrun nor
// overrun are run once with each placement.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

enum class Guard { After, Before };

template <class T>
class Guarded {
public:
    explicit Guarded(std::size_t n, Guard where = Guard::After) : n_(n)
    {
        page_ = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        const std::size_t bytes = n * sizeof(T);
        const std::size_t body = (bytes + page_ - 1) / page_ * page_;
        total_ = body + 2 * page_;
        void *p = ::mmap(nullptr, total_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) std::abort();
        base_ = static_cast<unsigned char *>(p);
        ::mprotect(base_, page_, PROT_NONE);
        ::mprotect(base_ + page_ + body, page_, PROT_NONE);
        unsigned char *start = where == Guard::After ? base_ + page_ + (body - bytes) : base_ + page_;
        data_ = reinterpret_cast<T *>(start);
        for (std::size_t i = 0; i < n; ++i) new (data_ + i) T{};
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
        if (base_) ::munmap(base_, total_);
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
