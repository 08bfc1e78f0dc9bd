#pragma once
// Process-wide hooks and settings a test sets for its own run: each Set
// keeps the value it replaced, and Restore (or the end of the holder) puts
// them back, newest first, so no test leaks a seam, a clock or a profile
// into the next one.
#include <functional>
#include <utility>
#include <vector>

class Hooks {
public:
    Hooks() = default;
    Hooks(const Hooks&) = delete;
    Hooks& operator=(const Hooks&) = delete;
    ~Hooks() { Restore(); }

    template <class T, class V>
    void Set(T& target, V&& value) {
        undo_.push_back([&target, old = target]() mutable { target = std::move(old); });
        target = std::forward<V>(value);
    }
    void Restore() {
        while (!undo_.empty()) {
            auto undo = std::move(undo_.back());
            undo_.pop_back();
            undo();
        }
    }

private:
    std::vector<std::function<void()>> undo_;
};
