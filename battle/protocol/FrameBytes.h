/*
 * Holds a byte sequence whose storage is either the inline array or one heap block, with _heap
 * deciding which: when it is set, data() points there, otherwise at _inline. Growing goes through
 * Reserve, which only ever enlarges the storage, so shrinking keeps a heap block for later use.
 * Copies duplicate the bytes, while moves pass a heap block on and leave the source empty but
 * usable.
 */
#pragma once
// The byte array of one packet. Most battle frames are a few dozen bytes:
// they live inside the packet itself, so a received frame costs one
// allocation (the packet) instead of two. Larger frames go to the heap.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

class FrameBytes {
public:
    using value_type = std::uint8_t;
    using size_type = std::size_t;
    using iterator = std::uint8_t*;
    using const_iterator = const std::uint8_t*;
    using reference = std::uint8_t&;
    using const_reference = const std::uint8_t&;

    static constexpr std::size_t kInline = 192;

    FrameBytes() = default;
    FrameBytes(std::size_t n, std::uint8_t v) { assign(n, v); }
    FrameBytes(const FrameBytes& o) { assign(o.begin(), o.end()); }
    FrameBytes& operator=(const FrameBytes& o) {
        if (this != &o) assign(o.begin(), o.end());
        return *this;
    }
    // A move allocates nothing, which is what lets it be noexcept. Inline contents are still
    // copied, so pointers into the source do not follow the bytes.
    FrameBytes(FrameBytes&& o) noexcept { Take(o); }
    FrameBytes& operator=(FrameBytes&& o) noexcept {
        if (this != &o) Take(o);
        return *this;
    }

    void assign(std::size_t n, std::uint8_t v) {
        Reserve(n);
        _size = n;
        std::memset(data(), v, n);
    }
    void assign(const std::uint8_t* first, const std::uint8_t* last) {
        std::size_t n = static_cast<std::size_t>(last - first);
        Reserve(n);
        _size = n;
        // memmove allows the source to lie inside this same object. Such a range is never longer
        // than the capacity, so Reserve has not replaced the block it points into.
        if (n) std::memmove(data(), first, n);
    }
    template <class It>
    void assign(It first, It last) {
        std::size_t n = static_cast<std::size_t>(std::distance(first, last));
        Reserve(n);
        _size = n;
        std::copy(first, last, data());
    }
    void resize(std::size_t n, std::uint8_t v = 0) {
        std::size_t old = _size;
        // Reserve must run while _size is still the old size, because it copies that many bytes
        // into the new block.
        Reserve(n);
        // Bytes behind the old size may be left over from a longer content: after sizes 10, 4 and
        // 10 again, bytes 4 to 9 are filled with v.
        if (n > old) std::memset(data() + old, v, n - old);
        _size = n;
    }

    // Size n without filling: the caller writes the bytes behind the old size.
    void resize_for_overwrite(std::size_t n) {
        Reserve(n);
        _size = n;
    }

    std::uint8_t* data() { return _heap ? _heap.get() : _inline; }
    const std::uint8_t* data() const { return _heap ? _heap.get() : _inline; }
    std::size_t size() const { return _size; }
    bool empty() const { return _size == 0; }
    std::uint8_t& operator[](std::size_t i) { return data()[i]; }
    const std::uint8_t& operator[](std::size_t i) const { return data()[i]; }
    iterator begin() { return data(); }
    iterator end() { return data() + _size; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + _size; }

    std::vector<std::uint8_t> ToVector() const { return {begin(), end()}; }

    friend bool operator==(const FrameBytes& a, const FrameBytes& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }
    friend bool operator==(const FrameBytes& a, const std::vector<std::uint8_t>& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }

private:
    void Take(FrameBytes& o) noexcept {
        if (o._heap) {
            _heap = std::move(o._heap);
            _capacity = o._capacity;
        } else {
            // A heap block left here would keep data() pointing at it instead of at the inline
            // bytes copied below.
            _heap.reset();
            _capacity = 0;
            // Without a heap block o._size is at most kInline, so the copy fits.
            std::memcpy(_inline, o._inline, o._size);
        }
        _size = o._size;
        o._size = 0;
        o._capacity = 0;
    }
    // Keeps the contents that fit.
    void Reserve(std::size_t n) {
        if (n <= Capacity()) return;
        std::unique_ptr<std::uint8_t[]> grown(new std::uint8_t[n]);
        if (_size) std::memcpy(grown.get(), data(), _size);
        _heap = std::move(grown);
        _capacity = n;
    }
    // _capacity counts only while a heap block exists; an inline object keeps it at 0 and still
    // has room for 192 bytes.
    std::size_t Capacity() const { return _heap ? _capacity : kInline; }

    std::unique_ptr<std::uint8_t[]> _heap;
    std::size_t _capacity = 0;
    std::size_t _size = 0;
    // Not initialised: only the first _size bytes have a meaning, and only while _heap is null.
    std::uint8_t _inline[kInline];
};
