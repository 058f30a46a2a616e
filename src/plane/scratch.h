// Working memory obtained for one call and released when it returns.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace glyphline {

// Where a call gets its working memory. Tests substitute an allocator that
// fails, to check what a call does without it.
struct ScratchAllocator {
    void *(*allocate)(std::size_t bytes);  // returns nullptr on failure
    void (*release)(void *block);
};

// The C heap.
const ScratchAllocator &heapScratch();

// Blocks obtained for one call, all released when it is destroyed.
class Scratch {
public:
    explicit Scratch(const ScratchAllocator &alloc) : alloc_(alloc) {}
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;
    ~Scratch()
    {
        for (int i = 0; i < used_; ++i) alloc_.release(blocks_[i]);
    }

    // n zeroed elements of T, or nullptr when the memory cannot be had.
    template <class T>
    T *get(std::size_t n)
    {
        T *typed = getUnfilled<T>(n);
        if (typed) std::fill(typed, typed + n, T{});
        return typed;
    }

    // The same, left as the allocator gives it, for arrays written in full.
    template <class T>
    T *getUnfilled(std::size_t n)
    {
        if (used_ == kMaxBlocks || n > SIZE_MAX / sizeof(T)) return nullptr;
        void *p = alloc_.allocate(n * sizeof(T));
        if (!p) return nullptr;
        blocks_[used_++] = p;
        return static_cast<T *>(p);
    }

    // One array of an allocation shared with others.
    template <class T>
    struct Part {
        T *&array;
        std::size_t n;
    };

    // Several arrays from one block, left as the allocator gives them: a
    // call then asks the allocator for a few large blocks, which it hands
    // back in the same state call after call, rather than many. False (and
    // nothing set) when the memory cannot be had.
    template <class... T>
    bool getUnfilledTogether(Part<T>... parts)
    {
        static_assert(((alignof(T) <= kAlign) && ...));
        std::size_t total = 0;
        auto room = [&total](std::size_t n, std::size_t size) {
            if (n > (SIZE_MAX - kAlign) / size) return false;
            const std::size_t bytes = rounded(n * size);
            if (bytes > SIZE_MAX - total) return false;
            total += bytes;
            return true;
        };
        if (!(room(parts.n, sizeof(T)) && ...)) return false;
        auto *block = getUnfilled<unsigned char>(total);
        if (!block) return false;
        ((parts.array = reinterpret_cast<T *>(block), block += rounded(parts.n * sizeof(T))), ...);
        return true;
    }

private:
    static constexpr int kMaxBlocks = 8;
    static constexpr std::size_t kAlign = alignof(double);
    static std::size_t rounded(std::size_t bytes) { return (bytes + kAlign - 1) / kAlign * kAlign; }

    const ScratchAllocator &alloc_;
    void *blocks_[kMaxBlocks] = {};
    int used_ = 0;
};

}  // namespace glyphline
