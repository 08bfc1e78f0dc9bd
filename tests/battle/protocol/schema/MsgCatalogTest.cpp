// The message catalogue and the schema's wire rules.
#include <gtest/gtest.h>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/util/message_differencer.h>

#include <set>
#include <string>

#include "battle/protocol/MsgCatalog.h"
#include "proto/all_msg.pb.h"

namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

// Takes unsigned values so that bytes above 0x7f can be listed as they appear on the wire.
// Characters are pushed one by one, so zero bytes survive: {0x08, 0x00} gives a string of length
// 2, where a C string would stop after the first.
std::string Bytes(std::initializer_list<unsigned> list) {
    std::string s;
    for (unsigned b : list) s.push_back(static_cast<char>(b));
    return s;
}

// Sets every field of msg (and below) to a value other than its zero, two
// elements per list, so that a round trip exercises every tag.
void FillAll(Message& msg, int depth = 0) {
    const Descriptor* d = msg.GetDescriptor();
    const auto* r = msg.GetReflection();
    for (int i = 0; i < d->field_count(); ++i) {
        const FieldDescriptor* f = d->field(i);
        const int n = f->is_repeated() ? 2 : 1;
        for (int k = 0; k < n; ++k) {
            // Field numbers start at 1, so v is at least 2 and the two elements of a list differ.
            // A repeated field numbered 4 gets v = 5, then 6, which lets a round trip notice
            // swapped or lost elements.
            const int v = f->number() + k + 1;
            // Reflection insists on Add for repeated fields and Set for singular ones; using the
            // wrong one is a fatal protobuf error, hence the choice in every case below.
            switch (f->cpp_type()) {
                case FieldDescriptor::CPPTYPE_INT32:
                    // Negative on purpose: an int32 below zero takes the longest varint form, ten
                    // bytes.
                    f->is_repeated() ? r->AddInt32(&msg, f, -v) : r->SetInt32(&msg, f, -v);
                    break;
                case FieldDescriptor::CPPTYPE_UINT32:
                    // Above the largest signed 32-bit value, so treating the number as signed on
                    // the way would show. Field numbers are small enough here that adding v
                    // doesn't wrap past 4294967295.
                    f->is_repeated() ? r->AddUInt32(&msg, f, 4000000000u + v) : r->SetUInt32(&msg, f, 4000000000u + v);
                    break;
                case FieldDescriptor::CPPTYPE_FLOAT:
                    f->is_repeated() ? r->AddFloat(&msg, f, v + 0.25f) : r->SetFloat(&msg, f, v + 0.25f);
                    break;
                case FieldDescriptor::CPPTYPE_BOOL:
                    f->is_repeated() ? r->AddBool(&msg, f, true) : r->SetBool(&msg, f, true);
                    break;
                case FieldDescriptor::CPPTYPE_STRING:
                    f->is_repeated() ? r->AddString(&msg, f, "s" + std::to_string(v))
                                     : r->SetString(&msg, f, "s" + std::to_string(v));
                    break;
                case FieldDescriptor::CPPTYPE_ENUM: {
                    const auto* e = f->enum_type();
                    // Enumerations start with 0, so the last declared value is the one to pick for
                    // a non-zero entry. It has to be a defined value: proto2 parsing doesn't store
                    // undefined ones in the field.
                    const auto* value = e->value(e->value_count() - 1);
                    f->is_repeated() ? r->AddEnum(&msg, f, value) : r->SetEnum(&msg, f, value);
                    break;
                }
                case FieldDescriptor::CPPTYPE_MESSAGE:
                    // The bound ends the recursion if a type contains itself, and limits growth,
                    // since lists double the work at each level. Messages down to depth 6 are
                    // filled, but their own embedded records stay unset; a required one there
                    // would make Encode fail.
                    if (depth < 6) FillAll(f->is_repeated() ? *r->AddMessage(&msg, f) : *r->MutableMessage(&msg, f), depth + 1);
                    break;
                default:
                    // Reached by 64-bit integers and doubles. The failure is non-fatal, so the
                    // remaining fields are still filled and further offenders are reported in the
                    // same run.
                    ADD_FAILURE() << "field kind outside the schema: " << f->full_name();
            }
        }
    }
}

TEST(MsgCatalog, CoversEveryIdFrom301To381ByName) {
    const auto& entries = MsgCatalog::Entries();
    // 381 - 301 + 1 = 81 entries. Together with the lookups below, this leaves no room for an
    // entry outside the range.
    ASSERT_EQ(entries.size(), 81u);
    std::set<std::string> names;
    for (std::uint16_t id = 301; id <= 381; ++id) {
        const MsgCatalog::Entry* e = MsgCatalog::Find(id);
        // Must be fatal, because the checks after it dereference the entry.
        ASSERT_NE(e, nullptr) << id;
        EXPECT_EQ(e->id, id);
        EXPECT_EQ(e->descriptor->name(), e->name);
        // Ties three sources together: the catalogue's name, the descriptor's name and the
        // enumerator, which is the message name behind "MT_". For a number the enumeration lacks,
        // MsgType_Name returns an empty string, so the comparison fails.
        EXPECT_EQ(all_msg::MsgType_Name(static_cast<all_msg::MsgType>(id)), "MT_" + e->name);
        names.insert(e->name);
    }
    // The set drops duplicates, so 81 names mean that no two ids share a message type.
    EXPECT_EQ(names.size(), 81u);
    // Every message type of the schema has an id.
    EXPECT_EQ(all_msg::PB_Ping::descriptor()->file()->message_type_count(), 81);
    EXPECT_EQ(all_msg::DEFAULT_ENUM_MSG, 0);
}

TEST(MsgCatalog, EveryIdRoundTripsAFullyFilledMessage) {
    for (const auto& e : MsgCatalog::Entries()) {
        SCOPED_TRACE(e.name);
        auto msg = MsgCatalog::Create(e.id);
        ASSERT_TRUE(msg);
        // Comparing pointers is enough: a generated message type has a single descriptor in the
        // process.
        EXPECT_EQ(msg->GetDescriptor(), e.descriptor);
        EXPECT_EQ(MsgCatalog::IdOf(*msg), e.id);
        // Filling comes before Encode because required fields must be set, or Encode refuses the
        // message.
        FillAll(*msg);
        std::string body, why;
        ASSERT_TRUE(MsgCatalog::Encode(*msg, body, &why)) << why;
        // A type without fields correctly encodes to zero bytes, so only the others must produce a
        // body.
        if (e.descriptor->field_count() > 0) {
            EXPECT_FALSE(body.empty());
        }
        // The body doesn't say which type it holds; the id passed alongside selects it.
        auto back = MsgCatalog::Decode(e.id, body.data(), body.size(), &why);
        ASSERT_TRUE(back) << why;
        EXPECT_EQ(back->GetDescriptor(), e.descriptor);
        // Equals also compares presence, so a field that came back as an unset zero instead of a
        // set one would count as a difference.
        EXPECT_TRUE(google::protobuf::util::MessageDifferencer::Equals(*msg, *back));
    }
}

TEST(MsgCatalog, UnknownIdsGiveNothing) {
    // 300 and 382 are the neighbours just outside the range, and 65535 is the largest value the id
    // type can hold.
    for (std::uint16_t id : {0, 1, 2, 300, 382, 1000, 65535}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(MsgCatalog::Find(id), nullptr);
        EXPECT_FALSE(MsgCatalog::Contains(id));
        EXPECT_FALSE(MsgCatalog::Create(id));
        std::string why;
        // An empty body is not itself a reason to refuse, as id 327 in PresenceOnTheWire shows;
        // the refusal here has to come from the id, which the reason text confirms.
        EXPECT_FALSE(MsgCatalog::Decode(id, "", 0, &why));
        EXPECT_NE(why.find("not in the catalogue"), std::string::npos) << why;
    }
}

TEST(MsgCatalog, IdOfTypes) {
    // The template form needs only the type, while the overload further down asks a message
    // object. Both must give the same numbering.
    EXPECT_EQ(MsgCatalog::IdOf<all_msg::PB_Ping>(), 304);
    EXPECT_EQ(MsgCatalog::IdOf<all_msg::PB_WS_SC_Explosion>(), 342);
    EXPECT_EQ(MsgCatalog::IdOf<all_msg::PB_WS_MoveCmdExs>(), 338);
    EXPECT_EQ(MsgCatalog::IdOf<all_msg::PB_WS_SC_DepthBomb>(), 381);
    EXPECT_EQ(MsgCatalog::IdOf(all_msg::PB_WS_SC_GameOver()), 346);
    // A message type outside the battle schema has no id.
    EXPECT_EQ(MsgCatalog::IdOf(google::protobuf::FileDescriptorProto()), 0);
}

TEST(MsgCatalog, DirectionsOfSomeIds) {
    using D = MsgCatalog::Direction;
    // Rows need ids from 301 to 381: the loop dereferences what Find returns without a null check.
    const std::pair<int, D> cases[] = {
        {301, D::Servers},        {304, D::Both},           {307, D::ClientToServer},
        {311, D::Nested},         {331, D::Local},          {334, D::Unused},
        {337, D::ClientToServer}, {338, D::ServerToClient}, {346, D::ServerToClient},
        {374, D::Servers},        {380, D::Both},           {381, D::ServerToClient},
    };
    for (auto [id, dir] : cases)
        EXPECT_EQ(MsgCatalog::Find(static_cast<std::uint16_t>(id))->direction, dir) << id;
}

// Field numbers, kinds and labels as the servers speak them, including the
// places where two similar messages differ.
TEST(Schema, FieldsWhereAMistakeWouldSplitTheWire) {
    // The wire carries only a field's number and wire type, never its name. A wrong number
    // therefore raises no error by itself: the value lands in another field or among the unknown
    // ones.
    struct Row {
        const char* message;
        const char* field;
        int number;
        FieldDescriptor::Type type;
        FieldDescriptor::Label label;
        const char* typeName;  // message or enumeration type, else ""
    };
    using T = FieldDescriptor;
    // Similar messages stand next to each other where they differ: sonar_dis is 12 in the prepare
    // information but 10 in the static one, and a player's type is 8 in one and 4 in the other.
    const Row rows[] = {
        {"PB_Ping", "user_data", 1, T::TYPE_STRING, T::LABEL_OPTIONAL, ""},
        {"PB_WS_CS_Login", "version", 2, T::TYPE_STRING, T::LABEL_REQUIRED, ""},
        {"PB_WS_SC_PrepareGameInfo", "sonar_dis", 12, T::TYPE_FLOAT, T::LABEL_REQUIRED, ""},
        {"PB_WS_SC_PrepareGameInfo", "room_state", 11, T::TYPE_ENUM, T::LABEL_REQUIRED, "ROOM_STATE"},
        {"PB_WS_SC_StaticGameInfo", "sonar_dis", 10, T::TYPE_FLOAT, T::LABEL_REQUIRED, ""},
        {"PB_WS_SC_PreparePlayerInfo", "type", 8, T::TYPE_ENUM, T::LABEL_REQUIRED, "PLAYER_TYPE"},
        {"PB_WS_SC_StaticPlayerInfo", "type", 4, T::TYPE_ENUM, T::LABEL_REQUIRED, "PLAYER_TYPE"},
        {"PB_WS_SC_DynamicPlayerInfo", "repairCD", 12, T::TYPE_INT32, T::LABEL_OPTIONAL, ""},
        {"PB_WS_SC_DynamicPlayerInfo", "ms", 13, T::TYPE_MESSAGE, T::LABEL_OPTIONAL, "PB_WS_MoveState"},
        {"PB_WS_SC_ShipData", "parts_lvl", 4, T::TYPE_UINT32, T::LABEL_REPEATED, ""},
        {"PB_WS_SC_ShipData", "torpedo_speed", 19, T::TYPE_FLOAT, T::LABEL_OPTIONAL, ""},
        {"PB_WS_MoveCmdExs", "movecmds", 1, T::TYPE_UINT32, T::LABEL_REPEATED, ""},
        {"PB_WS_UserCmd", "ability_cmds", 11, T::TYPE_MESSAGE, T::LABEL_REPEATED, "PB_WS_AbilityCmd"},
        {"PB_WS_SC_BattleEventInfo", "src_pid", 1, T::TYPE_INT32, T::LABEL_OPTIONAL, ""},
        {"PB_WS_SC_PlaneState", "byID", 4, T::TYPE_UINT32, T::LABEL_OPTIONAL, ""},
        {"PB_WS_SC_Torpedos", "torpedos", 2, T::TYPE_MESSAGE, T::LABEL_REPEATED, "PB_WS_SC_Torpedo"},
        {"PB_WS_SC_TorpedoState", "state", 3, T::TYPE_ENUM, T::LABEL_OPTIONAL, "TORPEDO_STATE"},
        {"PB_WS_SC_PlayerEffect", "events", 9, T::TYPE_ENUM, T::LABEL_OPTIONAL, "EFFECT_EVENT"},
        {"PB_WS_SC_ExpEvent", "exp", 2, T::TYPE_UINT32, T::LABEL_REQUIRED, ""},
        {"PB_WS_SC_Foothold", "rope_locked", 22, T::TYPE_BOOL, T::LABEL_OPTIONAL, ""},
        {"PB_WS_SC_AssaultPoint", "radian", 18, T::TYPE_FLOAT, T::LABEL_OPTIONAL, ""},
        {"PB_WS_SC_Payload", "middle_point", 12, T::TYPE_INT32, T::LABEL_OPTIONAL, ""},
        {"PB_WS_SC_GameOver", "player_scores", 4, T::TYPE_MESSAGE, T::LABEL_REPEATED, "PB_WS_SC_PlayerScore"},
        {"PB_WS_MB_CreateRoom", "match_type", 22, T::TYPE_ENUM, T::LABEL_REQUIRED, "MATCH_TYPE"},
        {"PB_WS_MB_CreateRoom", "param2", 17, T::TYPE_FLOAT, T::LABEL_REPEATED, ""},
        {"PB_WS_BM_CreateRoomResp", "input", 4, T::TYPE_MESSAGE, T::LABEL_REQUIRED, "PB_WS_MB_CreateRoom"},
        {"PB_WS_BM_PlayerResult", "win", 9, T::TYPE_ENUM, T::LABEL_REQUIRED, "GAME_RESULT"},
        {"PB_WS_ChatMsg", "msg", 2, T::TYPE_STRING, T::LABEL_REQUIRED, ""},
    };
    const auto* file = all_msg::PB_Ping::descriptor()->file();
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.message) + "." + row.field);
        const Descriptor* d = file->FindMessageTypeByName(row.message);
        // A fatal check ends the whole test, not just this row, so later rows go unchecked until
        // the name is found.
        ASSERT_NE(d, nullptr);
        const FieldDescriptor* f = d->FindFieldByName(row.field);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->number(), row.number);
        EXPECT_EQ(f->type(), row.type);
        EXPECT_EQ(f->label(), row.label);
        // Null for scalar fields, so typeName is compared only where the field refers to a
        // message, or to an enumeration below.
        if (f->message_type()) {
            EXPECT_EQ(f->message_type()->name(), row.typeName);
        }
        if (f->enum_type()) {
            EXPECT_EQ(f->enum_type()->name(), row.typeName);
        }
    }
}

TEST(Schema, RulesThatHoldForEveryFieldAndEnumeration) {
    const auto* file = all_msg::PB_Ping::descriptor()->file();
    EXPECT_EQ(file->package(), "all_msg");
    EXPECT_EQ(file->syntax(), google::protobuf::FileDescriptor::SYNTAX_PROTO2);
    // Walks the top-level messages of the file; types declared inside another message would not be
    // visited.
    for (int m = 0; m < file->message_type_count(); ++m) {
        const Descriptor* d = file->message_type(m);
        for (int i = 0; i < d->field_count(); ++i) {
            const FieldDescriptor* f = d->field(i);
            SCOPED_TRACE(f->full_name());
            // Packing would put a list into one length-delimited entry instead of one tag per
            // element, which changes the bytes; ScalarEncodings shows the expected form.
            EXPECT_FALSE(f->is_packed());
            // Without declared defaults, an absent field reads as zero, an empty string or the
            // first enumeration value.
            EXPECT_FALSE(f->has_default_value());
            EXPECT_NE(f->type(), FieldDescriptor::TYPE_GROUP);
            // With groups and these ten ruled out, the kinds left are int32, uint32, float, bool,
            // string, enumeration and message, the same seven that FillAll can fill.
            for (auto bad : {FieldDescriptor::TYPE_SINT32, FieldDescriptor::TYPE_SINT64,
                             FieldDescriptor::TYPE_FIXED32, FieldDescriptor::TYPE_SFIXED32,
                             FieldDescriptor::TYPE_FIXED64, FieldDescriptor::TYPE_SFIXED64,
                             FieldDescriptor::TYPE_INT64, FieldDescriptor::TYPE_UINT64,
                             FieldDescriptor::TYPE_DOUBLE, FieldDescriptor::TYPE_BYTES})
                EXPECT_NE(f->type(), bad);
        }
    }
    // 30 enumerations besides the id enumeration, each starting with 0.
    EXPECT_EQ(file->enum_type_count(), 31);
    for (int e = 0; e < file->enum_type_count(); ++e) {
        SCOPED_TRACE(file->enum_type(e)->name());
        // The first declared value is what an absent proto2 enumeration field reads as, so this
        // rule makes absence read as 0.
        EXPECT_EQ(file->enum_type(e)->value(0)->number(), 0);
    }
}

// Enumerations travel as bare numbers, so renumbering one would still compile and parse but change
// its meaning for the other side.
TEST(Schema, EnumerationValuesKeepTheirNamesAndNumbers) {
    EXPECT_EQ(all_msg::TORPEDO_DIMISS, 1);
    EXPECT_EQ(all_msg::PLANE_DEAD, 4);
    EXPECT_EQ(all_msg::GUN_DEPTH_BOMB, 9);
    EXPECT_EQ(all_msg::BET_ALL_KILLED, 8);
    EXPECT_EQ(all_msg::FOOTHOLD_SCORE_STATE_TEAM2_WIN, 6);
    EXPECT_EQ(all_msg::ASSAULT_STATE_BOTH, 4);
    EXPECT_EQ(all_msg::GM_Hybrid, 5);
    EXPECT_EQ(all_msg::CORRECT_PLAYER_STATUS, 6);
    EXPECT_EQ(all_msg::KEELHORN_AP, 5);
    EXPECT_EQ(all_msg::SA_China, 3);
    EXPECT_EQ(all_msg::TPT_ASSAULT, 3);
    EXPECT_EQ(all_msg::PATH_POINT_BORN, 1);
    // type_mask 3: first blood and the killing shot together.
    EXPECT_EQ(all_msg::BET_FIRST_BLOOD | all_msg::BET_DEADLY_SHOT, 3);
}

TEST(Schema, PresenceOnTheWire) {
    // Never-set optionals encode to nothing; an empty body decodes to zeros.
    all_msg::PB_WS_SC_DynamicGameInfo empty;
    EXPECT_EQ(empty.ByteSizeLong(), 0u);
    auto decoded = MsgCatalog::Decode(327, "", 0);
    ASSERT_TRUE(decoded);
    // The cast relies on id 327 belonging to this type; id and type must be changed together.
    const auto& dgi = static_cast<const all_msg::PB_WS_SC_DynamicGameInfo&>(*decoded);
    EXPECT_FALSE(dgi.has_team1_score());
    EXPECT_EQ(dgi.team1_score(), 0u);
    EXPECT_EQ(dgi.remote_frame(), 0u);

    // An optional uint32 set to 0 is written and comes back present.
    all_msg::PB_WS_SC_LoginSucceed ok;
    ok.set_server_id(0);
    // 0x08 is the tag for field 1 with wire type 0 (1 << 3 | 0), followed by the value 0.
    EXPECT_EQ(ok.SerializeAsString(), Bytes({0x08, 0x00}));
    // The length is passed explicitly because the body contains a zero byte.
    auto back = MsgCatalog::Decode(308, "\x08\x00", 2);
    ASSERT_TRUE(back);
    EXPECT_TRUE(static_cast<const all_msg::PB_WS_SC_LoginSucceed&>(*back).has_server_id());

    // A present empty text is an empty length-delimited entry.
    all_msg::PB_Ping ping;
    ping.set_user_data("");
    // 0x0a is field 1 with wire type 2 (1 << 3 | 2); the 0x00 after it is the length.
    EXPECT_EQ(ping.SerializeAsString(), Bytes({0x0a, 0x00}));
    all_msg::PB_Ping pingBack;
    ASSERT_TRUE(pingBack.ParseFromString(Bytes({0x0a, 0x00})));
    EXPECT_TRUE(pingBack.has_user_data());
    EXPECT_EQ(pingBack.user_data(), "");

    // Absent enumerations read their value 0; absent embedded records read as not there.
    all_msg::PB_WS_SC_TorpedoState ts;
    EXPECT_EQ(ts.state(), all_msg::TORPEDO_EXPLOSION);
    all_msg::PB_WS_SC_PlayerInfo pi;
    EXPECT_EQ(pi.status(), all_msg::PREPARE_PLAYER_STATUS);
    // Presence has to be asked for: the getter of an absent record returns a default instance,
    // which looks like one full of zeros.
    EXPECT_FALSE(pi.has_dynamic_info());
}

TEST(MsgCatalog, PresenceMembersFollowTheFieldsPresence) {
    // Writing true to an absent field makes it present with the value it read.
    all_msg::PB_WS_SC_GameOver over;
    // With one argument the member reads presence; with a second it writes it.
    EXPECT_FALSE(MsgCatalog::frameSpecified(over));
    MsgCatalog::frameSpecified(over, true);
    EXPECT_TRUE(MsgCatalog::ShouldSerializeframe(over));
    EXPECT_EQ(over.frame(), 0u);
    EXPECT_FALSE(over.SerializeAsString().empty());
    // Writing the state it has keeps the value; Reset makes it absent and unwritten.
    over.set_frame(77);
    MsgCatalog::frameSpecified(over, true);
    EXPECT_EQ(over.frame(), 77u);
    MsgCatalog::Resetframe(over);
    EXPECT_FALSE(MsgCatalog::frameSpecified(over));
    EXPECT_EQ(over.frame(), 0u);

    // A text made present by the flag is a present empty string on the wire.
    all_msg::PB_Pong pong;
    MsgCatalog::user_dataSpecified(pong, true);
    EXPECT_TRUE(MsgCatalog::ShouldSerializeuser_data(pong));
    EXPECT_EQ(pong.SerializeAsString(), Bytes({0x0a, 0x00}));
    MsgCatalog::Resetuser_data(pong);
    EXPECT_EQ(pong.ByteSizeLong(), 0u);

    all_msg::PB_WS_SC_LoginSucceed ok;
    ok.set_server_id(0);
    EXPECT_TRUE(MsgCatalog::server_idSpecified(ok));
    // Writing false clears the field, as the Reset member does.
    MsgCatalog::server_idSpecified(ok, false);
    EXPECT_FALSE(ok.has_server_id());
}

TEST(Schema, ScalarEncodings) {
    // int32 -1: sign-extended varint, ten bytes after the tag.
    all_msg::PB_WS_SC_BattleEventInfo info;
    info.set_src_pid(-1);
    // The 64 bits of -1 split into nine groups of seven, each sent as 0xff with the continuation
    // bit set, and one last bit sent as 0x01.
    EXPECT_EQ(info.SerializeAsString(),
              Bytes({0x08, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x01}));
    all_msg::PB_WS_SC_BattleEventInfo infoBack;
    ASSERT_TRUE(infoBack.ParseFromString(info.SerializeAsString()));
    EXPECT_EQ(infoBack.src_pid(), -1);

    // Repeated numbers: one tag per element, not packed.
    all_msg::PB_WS_MoveCmdExs exs;
    for (unsigned w : {1u, 2u, 300u}) exs.add_movecmds(w);
    // 300 is 2 * 128 + 44: the low group 44 (0x2c) goes first with the continuation bit, giving
    // 0xac, then 0x02.
    EXPECT_EQ(exs.SerializeAsString(), Bytes({0x08, 0x01, 0x08, 0x02, 0x08, 0xac, 0x02}));

    // Float: wire type 5, little-endian IEEE single.
    all_msg::PB_WS_MoveState ms;
    ms.set_x(1.5f);
    // 0x15 is field 2 with wire type 5 (2 << 3 | 5). 1.5f is 0x3fc00000, sent lowest byte first.
    EXPECT_EQ(ms.SerializeAsString(), Bytes({0x15, 0x00, 0x00, 0xc0, 0x3f}));

    // lag_frames one behind: the unsigned wrap of -1.
    all_msg::PB_WS_CS_GameplayPing gp;
    gp.set_lag_frames(static_cast<std::uint32_t>(-1));
    all_msg::PB_WS_CS_GameplayPing gpBack;
    ASSERT_TRUE(gpBack.ParseFromString(gp.SerializeAsString()));
    EXPECT_EQ(gpBack.lag_frames(), 4294967295u);
}

TEST(MsgCatalog, DecodeRefusesBodiesItCannotTrust) {
    // PlayerInfo{player_id 3, dynamic_info{effect_players[{type 99}]}}
    const std::string nestedBadEnum = Bytes({0x10, 0x03, 0x32, 0x04, 0x72, 0x02, 0x20, 0x63});
    struct Case {
        const char* what;
        std::uint16_t id;
        std::string body;
        const char* reason;
    };
    // The nested body unwraps as field 2 = 3, field 6 of four bytes, in it field 14 of two bytes,
    // in it field 4 = 99. An undefined required enumeration is reported as missing, since the
    // parser sets the value aside and leaves the field unset. Likewise protobuf alone would file a
    // known number with the wrong wire type under unknown fields, so that refusal is the
    // catalogue's own.
    const Case cases[] = {
        {"undefined enumeration value", 352, Bytes({0x10, 0x05, 0x18, 0x07}), "state: value 7"},
        {"undefined value deep inside", 326, nestedBadEnum, "dynamic_info.effect_players[0].type"},
        {"required field missing", 307, Bytes({0x0a, 0x02, 'a', 'b'}), "missing required"},
        {"required enumeration undefined", 314, Bytes({0x08, 0x01, 0x10, 0x09}), "missing required"},
        {"known field, wrong wire type", 342, Bytes({0x0a, 0x01, 'x'}), "frame: wrong wire type"},
        {"truncated varint", 342, Bytes({0x08, 0x80}), "does not parse"},
        {"length past the end", 304, Bytes({0x0a, 0x05, 'a'}), "does not parse"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        EXPECT_FALSE(MsgCatalog::Decode(c.id, c.body.data(), c.body.size(), &why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

TEST(MsgCatalog, FieldsOutsideTheSchemaAreKeptAndWrittenBack) {
    // PB_Ping{user_data "x"} plus tag 15 varint 5, which the type does not define.
    const std::string body = Bytes({0x0a, 0x01, 'x', 0x78, 0x05});
    // An undefined field number is accepted, unlike a defined one with the wrong wire type: 0x78
    // is 15 << 3 | 0.
    auto msg = MsgCatalog::Decode(304, body.data(), body.size());
    ASSERT_TRUE(msg);
    EXPECT_EQ(static_cast<const all_msg::PB_Ping&>(*msg).user_data(), "x");
    std::string again;
    ASSERT_TRUE(MsgCatalog::Encode(*msg, again));
    // Byte equality holds because unknown fields are written after the known ones, and the body
    // already has that order.
    EXPECT_EQ(again, body);
}

TEST(MsgCatalog, EncodeReportsAMissingRequiredFieldInsteadOfAborting) {
    all_msg::PB_WS_CS_Login login;
    login.set_user_id("u1");
    // The old content shows that a failed Encode empties the output, so a caller can't send
    // leftovers from an earlier message.
    std::string out = "stale", why;
    EXPECT_FALSE(MsgCatalog::Encode(login, out, &why));
    EXPECT_TRUE(out.empty());
    EXPECT_NE(why.find("version"), std::string::npos) << why;
    login.set_version("");  // required text: present even when empty
    EXPECT_TRUE(MsgCatalog::Encode(login, out, &why));
    // The empty version still takes two bytes: tag 0x12 (2 << 3 | 2) and length 0.
    EXPECT_EQ(out, Bytes({0x0a, 0x02, 'u', '1', 0x12, 0x00}));
}

}  // namespace
