#pragma once
// The lobby request body: an ordered array of named values written as one
// JSON object, members in array order (a name given twice is written twice),
// without any space, and as pure ASCII: every character outside U+0020 to
// U+007E is escaped, non-ASCII text as \u escapes of its UTF-16 code units.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "session/JsonRecord.h"

struct EncoderPack {
    std::string packName;
    nlohmann::ordered_json packObject;  // null: none

    EncoderPack() = default;
    EncoderPack(std::string name, nlohmann::ordered_json value)
        : packName(std::move(name)), packObject(std::move(value)) {}
};

// Options of the request writer. Type hints are never written, whatever the
// caller asks; the member exists so that callers can say what they mean.
struct JsonWriterOptions {
    bool typeHints = false;
};

// One JSON value as the lobby server reads it (see above).
void WriteJsonValue(std::string& out, const nlohmann::ordered_json& value);
// A JSON string of UTF-8 text. Bytes that are not valid UTF-8 are written as U+FFFD.
void WriteJsonString(std::string& out, std::string_view utf8);

std::string JsonRequestWriter(const std::vector<EncoderPack>& packs, JsonWriterOptions options = {});

// Log form of a request or reply text: the values of credential members
// (passwords, receipts, signatures, order ids, login ids), at any depth, are
// replaced by "***". Text that is not JSON is not logged at all.
std::string MaskCredentials(const std::string& jsonText);
