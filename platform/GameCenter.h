#pragma once
// Game-centre login; this platform has none, so Login does nothing.
#include <functional>
#include <string>

class GameCenter {
public:
    explicit GameCenter(std::function<void(const std::string&)> onAuthenticated)
        : onAuthenticated_(std::move(onAuthenticated)) {}
    void Login() {}

private:
    std::function<void(const std::string&)> onAuthenticated_;
};
