#include "platform/bridge/QVProxy.h"

void QVProxy::Reset(std::function<void()> cb) {
    resetCallback_ = std::move(cb);
    if (resetCallback_) {
        auto run = resetCallback_;
        run();
    }
}

std::optional<std::string> QVProxy::GetLocationPrice(const std::string& key) const {
    auto it = locationPrice.find(key);
    if (it == locationPrice.end()) return std::nullopt;
    return it->second;
}

std::string QVProxy::GetLocationTruePrice(const std::string& key) const {
    auto it = locationTruePrice.find(key);
    if (it == locationTruePrice.end() || it->second.empty()) return "0.001";
    return it->second;
}
