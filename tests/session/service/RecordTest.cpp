// Reply records filled by field name, request bodies written member by member.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "session/EncoderPack.h"
#include "session/JsonRecord.h"
#include "session/ResponsePackage.h"

namespace {

// Nested record that ShipRes holds as a map value, behind a shared pointer and in a list. Its
// level starts at 0, so an entry built from null can be checked by that value.
struct Part {
    int level = 0;
    std::string name;
    KH_RECORD(Part, level, name)
};

// Base of ShipRes. The derived macro names this type, so id and success are read and written
// together with the derived fields, and the writing test expects them ahead of gold.
struct Res {
    std::string id;
    bool success = false;
    KH_RECORD(Res, id, success)
};

// Holds one field for each shape the reader has to convert, from plain numbers to maps with int
// keys and raw JSON. The order in the macro is the written order, so a new field has to go into
// the macro and into the key list of WritesFieldsInDeclarationOrder.
struct ShipRes : Res {
    int gold = 0;
    int64_t ts = 0;
    double rate = 0;
    std::string tag;
    std::vector<int> ids;
    std::map<std::string, int> counts;
    std::map<int, Part> byIdx;
    std::shared_ptr<Part> part;
    std::optional<std::string> note;
    std::vector<Part> parts;
    nlohmann::json extra;
    KH_RECORD_DERIVED(ShipRes, Res, gold, ts, rate, tag, ids, counts, byIdx, part, note, parts, extra)
};

// The starting values 7 and "none" differ from 0 and empty text, so a field the reply left alone
// can be told from one that was overwritten with an empty value.
struct Wide {
    int gold = 7;
    std::string tag = "none";
    std::vector<Part> parts;
    kh_record::OrderedMap<int> shop;
    KH_RECORD(Wide, gold, tag, parts, shop)
};

// Goes through the envelope first, so a text without a usable "ts" gives null before the record is
// tried. A null also comes back when ParseData leaves r unset, which is how the failure test sees
// a conversion error.
std::shared_ptr<ShipRes> Parse(const std::string& text) {
    auto pkg = ResponsePackage::Create("ship", text);
    if (!pkg) return nullptr;
    std::shared_ptr<ShipRes> r;
    pkg->ParseData(r);
    return r;
}

TEST(Record, FillsFieldsByNameAndKeepsDefaults) {
    // The members stand in another order than the fields, and several carry the wrong JSON type on
    // purpose: the text "12" has to become the int 12, and the number 17 the text "17".
    auto r = Parse(R"({"ts":5,"id":"a","success":true,"gold":"12","rate":"0.5","tag":17,
        "ids":[1,"2",3.9],"counts":{"x":1},"byIdx":{"3":{"level":2}},"part":{"name":"gun"},
        "parts":[null,{"level":4}],"extra":{"any":[1]},"unknown":{"deep":1},"note":null})");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->id, "a");
    EXPECT_TRUE(r->success);
    EXPECT_EQ(r->gold, 12);
    EXPECT_EQ(r->ts, 5);  // a member shared with the envelope fills a field too
    EXPECT_DOUBLE_EQ(r->rate, 0.5);
    EXPECT_EQ(r->tag, "17");
    // The text "2" converts like a number, and 3.9 loses its fraction, giving 3 and not 4.
    EXPECT_EQ(r->ids, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(r->counts.at("x"), 1);
    // JSON object keys are text, so a map with int keys depends on "3" being turned into 3.
    EXPECT_EQ(r->byIdx.at(3).level, 2);
    ASSERT_TRUE(r->part);
    EXPECT_EQ(r->part->name, "gun");
    EXPECT_FALSE(r->note);
    ASSERT_EQ(r->parts.size(), 2u);
    // A null list entry keeps its place as a default Part. Were it skipped, level 4 would move to
    // index 0 and lists matched by position would shift.
    EXPECT_EQ(r->parts[0].level, 0);
    EXPECT_EQ(r->parts[1].level, 4);
    EXPECT_EQ(r->extra["any"][0], 1);

    // A reply with nothing but the envelope's member still gives a record, with its fields at
    // their initial values.
    auto empty = Parse(R"({"ts":"1"})");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->gold, 0);
    EXPECT_FALSE(empty->part);
    EXPECT_TRUE(empty->ids.empty());
}

// One field that does not convert costs the whole record, even when it sits inside a nested one,
// so callers get null and not a half-filled reply. The texts carry a valid "ts", which keeps the
// envelope check from being the reason.
TEST(Record, ConversionFailuresLeaveNoRecord) {
    const char* bad[] = {
        R"({"ts":1,"ids":{"a":1}})",          // object where a list is expected
        R"({"ts":1,"gold":"abc"})",           // text that is no number
        R"({"ts":1,"gold":3e10})",            // out of the field's range
        R"({"ts":1,"part":[1]})",             // list where a record is expected
        R"({"ts":1,"parts":[{"level":"x"}]})",  // nested failure
        R"({"ts":1,"byIdx":{"k":{}}})",       // key that is no number
        R"({"ts":1,"tag":{}})",
    };
    for (const char* text : bad) EXPECT_FALSE(Parse(text)) << text;
}

// A reply of many members is walked once rather than searched per field: the
// same fields, defaults, failures and carried members as a small one, and a
// text-keyed ordered dictionary in the reply's order.
TEST(Record, LargeRepliesReadAsSmallOnes) {
    // Puts twenty members that Wide does not know ahead of the real ones, so the first call below
    // reads an object of 24. Parsing into ordered_json keeps the reply's order, which the shop
    // check needs; plain nlohmann::json would sort the keys.
    auto read = [](const std::string& members, kh_record::ReadError* err = nullptr) {
        std::string text = "{";
        for (int i = 0; i < 20; ++i) text += "\"pad" + std::to_string(i) + "\":" + std::to_string(i) + ",";
        text += members + "}";
        return kh_record::ParseRecord<Wide>(nlohmann::ordered_json::parse(text), err);
    };
    auto r = read(R"("shop":{"z":3,"a":1,"m":2},"tag":null,"parts":[{"name":"gun","level":"2"}],"gold":"12")");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->gold, 12);
    EXPECT_EQ(r->tag, "none");  // null keeps the initial value
    ASSERT_EQ(r->parts.size(), 1u);
    EXPECT_EQ(r->parts[0].level, 2);
    std::string order;
    for (const auto& [k, v] : r->shop) order += k + std::to_string(v);
    // Sorted keys would give "a1m2z3" here.
    EXPECT_EQ(order, "z3a1m2");
    EXPECT_TRUE(kh_record::Has(*r, "gold"));
    // Has tells what the reply carried, not what the field holds: "tag" was there but null, so it
    // counts as missing.
    EXPECT_FALSE(kh_record::Has(*r, "tag"));

    // The first field in declaration order that does not convert is named.
    kh_record::ReadError err;
    // Both members fail and "parts" comes first in the text, so getting "gold" shows that the
    // field order decides and not the reply's order.
    EXPECT_FALSE(read(R"("parts":[{"level":"x"}],"gold":"abc")", &err));
    EXPECT_EQ(err.where, "gold");
    // Cleared so that the "gold" of the previous read cannot pass for the result of the next one.
    err = {};
    EXPECT_FALSE(read(R"("parts":[{"level":"x"}])", &err));
    // The path joins the outer field, the list index in brackets and the inner field with dots.
    EXPECT_EQ(err.where, "parts.[0].level");
}

TEST(Record, EnvelopeNeedsTs) {
    EXPECT_FALSE(ResponsePackage::Create("p", "{}"));
    EXPECT_FALSE(ResponsePackage::Create("p", R"({"ts":null})"));
    EXPECT_FALSE(ResponsePackage::Create("p", "not json"));
    EXPECT_FALSE(ResponsePackage::Create("p", "[1]"));
    // Values of the wrong kind are refused instead of being converted: empty text does not become
    // 0, nor true 1.
    for (const char* ts : {R"("abc")", R"("")", "true", "[]", "{}"})
        EXPECT_FALSE(ResponsePackage::Create("p", std::string(R"({"ts":)") + ts + "}")) << ts;
    auto c = ResponsePackage::Create("p", R"({"ts":"1700000000.5"})");
    ASSERT_TRUE(c);
    // A time sent as text may have a fraction, which is cut off: "1700000000.5" gives 1700000000.
    EXPECT_EQ(c->GetServerTime(), 1700000000);
    auto a = ResponsePackage::Create("p", R"({"ts":"1700000000"})");
    auto b = ResponsePackage::Create("p", R"({"ts":1700000000})");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->GetServerTime(), 1700000000);
    EXPECT_EQ(b->GetServerTime(), 1700000000);
    ASSERT_TRUE((*a)["ts"]);
    // Looking up a missing member gives a null pointer, so callers have to check before they use
    // the result.
    EXPECT_EQ((*a)["missing"], nullptr);
}

TEST(Record, WritesFieldsInDeclarationOrder) {
    ShipRes r;
    r.id = "x";
    r.gold = 3;
    r.ids = {1};
    // Needs ordered_json, because the default nlohmann::json sorts its keys and the declaration
    // order would be lost.
    auto j = kh_record::RecordToJson<nlohmann::ordered_json>(r);
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "success", "gold", "ts", "rate", "tag", "ids", "counts",
                                              "byIdx", "part", "note", "parts", "extra"}));
    // An empty pointer is written as null and not left out, so the set of keys stays the same
    // whatever the record holds.
    EXPECT_TRUE(j["part"].is_null());
    // and back through nlohmann's own conversions
    ShipRes back = nlohmann::json(r).get<ShipRes>();
    // This trip uses the sorting JSON type; it works because fields are found by name and not by
    // position.
    EXPECT_EQ(back.gold, 3);
    EXPECT_EQ(back.ids, r.ids);
}

TEST(RequestBody, MembersInOrderWithDuplicatesAndEscapes) {
    // A list and not a map, since "id" appears twice and both have to be sent in their places. The
    // value of "big" is the largest uint64_t, which a signed conversion would turn into -1.
    std::vector<EncoderPack> packs = {
        {"id", "p1"}, {"shipId", 7}, {"id", "p2"}, {"big", uint64_t(18446744073709551615ull)},
        {"neg", int64_t(-5)}, {"ok", true}, {"none", nullptr}, {"list", {1, "a"}},
        {"text", "\"\\\b\f\n\r\t\x0b\x01~\x7f"}, {"accent", "\xc3\xa9"}, {"emoji", "\xf0\x9f\x98\x80"},
        {"broken", "\xff"}, {"rec", kh_record::RecordToJson<nlohmann::ordered_json>(Part{2, "g"})}};
    EXPECT_EQ(JsonRequestWriter(packs),
              R"({"id":"p1","shipId":7,"id":"p2","big":18446744073709551615,"neg":-5,"ok":true,"none":null,)"
              R"("list":[1,"a"],"text":"\"\\\b\f\n\r\t\u000b\u0001~\u007f","accent":"\u00e9",)"
              R"("emoji":"\ud83d\ude00","broken":"\ufffd","rec":{"level":2,"name":"g"}})");
    EXPECT_EQ(JsonRequestWriter({}), "{}");
}

TEST(RequestBody, LogFormMasksCredentialsAtAnyDepth) {
    std::string masked = MaskCredentials(
        R"({"id":"p","password":"1234","order":{"receipt":"r","sign":"s","orderId":"o"},)"
        R"("gameId":{"udId":"ANDR_1"},"list":[{"signature":"z"}],"version":"1.0"})");
    // The one-letter values are searched with their quotes, because a bare r or s also occurs in
    // member names such as "order" and "version".
    for (const char* secret : {"1234", "\"r\"", "\"s\"", "\"o\"", "ANDR_1", "\"z\""})
        EXPECT_EQ(masked.find(secret), std::string::npos) << secret << " in " << masked;
    // Masking goes by member name, so harmless members have to stay readable in the log, "id"
    // among them although "orderId" is masked.
    EXPECT_NE(masked.find("\"version\":\"1.0\""), std::string::npos);
    EXPECT_NE(masked.find("\"id\":\"p\""), std::string::npos);
    // A reply nested a hundred thousand deep is named, not walked.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // rfind with position 0 matches at the start only, so this checks the prefix of the message.
    EXPECT_EQ(MaskCredentials(deep).rfind("(nested deeper than", 0), 0u);
}

}  // namespace
