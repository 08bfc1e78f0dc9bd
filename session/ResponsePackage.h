#pragma once
// One decoded lobby reply: the path it answers, the whole reply object and
// its server time "ts" (required in every reply, a number or decimal text).
// The reply keeps the server's member order: records read from it walk
// their maps (the owned crew, a team's members) in that order.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/Outlog.h"
#include "session/JsonRecord.h"

class ResponsePackage {
public:
    std::string order;
    nlohmann::ordered_json data;
    std::string ts;

    // Null when the text is not JSON, or has no "ts" (or "ts" null).
    static std::shared_ptr<ResponsePackage> Create(const std::string& com, const std::string& js);
    // From an already parsed reply; null without "ts".
    static std::shared_ptr<ResponsePackage> FromParsed(const std::string& com, nlohmann::ordered_json parsed);

    // "ts" as a decimal 64-bit integer; 0 when it is not one.
    int64_t GetServerTime() const;

    // The top-level member of that name, or null when missing.
    const nlohmann::ordered_json* operator[](const std::string& key) const;

    // A new record of type T filled from the reply's top-level members
    // (JsonRecord.h); on any failed conversion obj is none, the failure is
    // logged and the result is false.
    template <class T>
    bool ParseData(std::shared_ptr<T>& obj) const {
        kh_record::ReadError err;
        obj = kh_record::ParseRecord<T>(data, &err);
        if (!obj) {
            Outlog::Debug("GetResData parse error.... " + order + " " + err.where + ": " + err.what);
            return false;
        }
        return true;
    }
};
