#include "session/ResponsePackage.h"

#include <vector>

#include "core/ServerText.h"

namespace {
// Every text of the reply without control characters, before any record
// reads it. Walked with an explicit stack: the depth is checked later.
void StripControls(nlohmann::ordered_json& root) {
    std::vector<nlohmann::ordered_json*> todo{&root};
    while (!todo.empty()) {
        nlohmann::ordered_json* j = todo.back();
        todo.pop_back();
        if (j->is_string()) {
            auto& s = j->get_ref<std::string&>();
            if (server_text::HasControls(s)) s = server_text::StripControls(s);
        } else if (j->is_structured()) {
            for (auto& v : *j) todo.push_back(&v);
        }
    }
}
}  // namespace

std::shared_ptr<ResponsePackage> ResponsePackage::Create(const std::string& com, const std::string& js) {
    auto parsed = nlohmann::ordered_json::parse(js, nullptr, false);
    if (parsed.is_discarded()) return nullptr;
    return FromParsed(com, std::move(parsed));
}

std::shared_ptr<ResponsePackage> ResponsePackage::FromParsed(const std::string& com, nlohmann::ordered_json parsed) {
    if (!parsed.is_object()) return nullptr;
    auto it = parsed.find("ts");
    if (it == parsed.end() || it->is_null()) return nullptr;
    auto p = std::make_shared<ResponsePackage>();
    // The server's time is a number or its decimal text; anything else would
    // set the lobby clock to the epoch.
    if (it->is_number())
        p->ts = it->dump();
    else if (it->is_string())
        p->ts = it->get<std::string>();
    else
        return nullptr;
    int64_t whole = 0;
    double decimal = 0;
    if (!kh_record::ParseInt64(p->ts, whole) && !kh_record::ParseDouble(p->ts, decimal)) return nullptr;
    p->order = com;
    StripControls(parsed);
    p->data = std::move(parsed);
    return p;
}

int64_t ResponsePackage::GetServerTime() const {
    int64_t v = 0;
    if (kh_record::ParseInt64(ts, v)) return v;
    double d = 0;
    if (kh_record::ParseDouble(ts, d) && d > -9.2e18 && d < 9.2e18) return static_cast<int64_t>(d);
    return 0;
}

const nlohmann::ordered_json* ResponsePackage::operator[](const std::string& key) const {
    auto it = data.find(key);
    if (it == data.end()) return nullptr;
    return &*it;
}
