/*
 * Maps message ids to protobuf types and back, and turns frame bodies into checked messages and
 * messages into bodies. A single table, built from the compiled schema on first use and only read
 * afterwards, serves the lookups in both directions. Decode runs from id to entry to empty
 * message, parses into it and then applies CheckDecoded, so a message is handed out only after
 * passing every step. Failures are reported by return value, with an optional text in why.
 */
#include "battle/protocol/MsgCatalog.h"

#include <array>
#include <unordered_map>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/unknown_field_set.h>

#include "proto/all_msg.pb.h"

namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using google::protobuf::Reflection;
using Direction = MsgCatalog::Direction;

// 381 - 301 + 1 = 81 slots. A surplus row in the table below does not compile, but a missing one
// does: the rows behind it shift up and the last slot becomes Both, the enumerator with value 0.
constexpr std::size_t kCount = MsgCatalog::kLastId - MsgCatalog::kFirstId + 1;

// Direction of ids 301..381, in id order. A type that travels on its own and
// also sits inside others (move state, player effect) counts by its frames.
constexpr std::array<Direction, kCount> kDirections = {
    Direction::Servers,         // 301 PB_SS_Link
    Direction::Servers,         // 302 PB_SS_Unlink
    Direction::Servers,         // 303 PB_SS_PingTodo
    Direction::Both,            // 304 PB_Ping
    Direction::Both,            // 305 PB_Pong
    Direction::Servers,         // 306 PB_Disconnect
    Direction::ClientToServer,  // 307 PB_WS_CS_Login
    Direction::ServerToClient,  // 308 PB_WS_SC_LoginSucceed
    Direction::ServerToClient,  // 309 PB_WS_SC_LoginFailed
    Direction::ServerToClient,  // 310 PB_WS_SC_Kickout
    Direction::Nested,          // 311 PB_WS_SC_UserData
    Direction::Nested,          // 312 PB_WS_SC_ShipData
    Direction::Nested,          // 313 PB_WS_SC_CrewData
    Direction::Both,            // 314 PB_WS_PlayerShipSelect
    Direction::Both,            // 315 PB_WS_PlayerVoiceChat
    Direction::Both,            // 316 PB_WS_PlayerLike
    Direction::ServerToClient,  // 317 PB_WS_PlayerLeave
    Direction::Nested,          // 318 PB_WS_SC_PreparePlayerInfo
    Direction::Nested,          // 319 PB_WS_SC_StaticPlayerInfo
    Direction::Nested,          // 320 PB_WS_SC_DynamicPlayerInfo
    Direction::ServerToClient,  // 321 PB_WS_SC_PrepareGameInfo
    Direction::ServerToClient,  // 322 PB_WS_SC_StaticGameInfo
    Direction::ClientToServer,  // 323 PB_WS_CS_StartGame
    Direction::ServerToClient,  // 324 PB_WS_SC_ServerMsg
    Direction::ClientToServer,  // 325 PB_WS_CS_ClientMsg
    Direction::ServerToClient,  // 326 PB_WS_SC_PlayerInfo
    Direction::ServerToClient,  // 327 PB_WS_SC_DynamicGameInfo
    Direction::Nested,          // 328 PB_WS_SC_BulletInfo
    Direction::Both,            // 329 PB_WS_FireCmd
    Direction::ClientToServer,  // 330 PB_WS_AbilityCmd
    Direction::Local,           // 331 PB_WS_UserCmd
    Direction::ClientToServer,  // 332 PB_WS_MoveState
    Direction::Nested,          // 333 PB_WS_FireReload
    Direction::Unused,          // 334 PB_WS_CachedMoveState
    Direction::Local,           // 335 PB_WS_Action
    Direction::Local,           // 336 PB_WS_Actions
    Direction::ClientToServer,  // 337 PB_WS_MoveCmdEx
    Direction::ServerToClient,  // 338 PB_WS_MoveCmdExs
    Direction::ServerToClient,  // 339 PB_WS_MoveStates
    Direction::Nested,          // 340 PB_WS_SC_HittedPlayer
    Direction::ServerToClient,  // 341 PB_WS_SC_PlayerEffect
    Direction::ServerToClient,  // 342 PB_WS_SC_Explosion
    Direction::ClientToServer,  // 343 PB_WS_CS_GameplayPing
    Direction::ServerToClient,  // 344 PB_WS_SC_GameplayPong
    Direction::Nested,          // 345 PB_WS_SC_PlayerScore
    Direction::ServerToClient,  // 346 PB_WS_SC_GameOver
    Direction::ServerToClient,  // 347 PB_WS_SC_OutOfBounds
    Direction::Nested,          // 348 PB_WS_SC_SubGun
    Direction::ServerToClient,  // 349 PB_WS_SC_SubGuns
    Direction::Nested,          // 350 PB_WS_SC_Torpedo
    Direction::ServerToClient,  // 351 PB_WS_SC_Torpedos
    Direction::ServerToClient,  // 352 PB_WS_SC_TorpedoState
    Direction::Nested,          // 353 PB_WS_SC_Plane
    Direction::ServerToClient,  // 354 PB_WS_SC_Planes
    Direction::ServerToClient,  // 355 PB_WS_SC_PlaneState
    Direction::ServerToClient,  // 356 PB_WS_SC_WarpMoveState
    Direction::ServerToClient,  // 357 PB_WS_SC_AIState
    Direction::ServerToClient,  // 358 PB_WS_SC_AIPath
    Direction::Nested,          // 359 PB_WS_SC_BattleEventInfo
    Direction::ServerToClient,  // 360 PB_WS_SC_BattleEvent
    Direction::Nested,          // 361 PB_WS_SC_ExpEvent
    Direction::ServerToClient,  // 362 PB_WS_SC_ExpEvents
    Direction::ServerToClient,  // 363 PB_WS_SC_PropInfo
    Direction::ServerToClient,  // 364 PB_WS_SC_Foothold
    Direction::ServerToClient,  // 365 PB_WS_SC_Payload
    Direction::ServerToClient,  // 366 PB_WS_SC_AssaultPoint
    Direction::Servers,         // 367 PB_WS_MB_Login
    Direction::Servers,         // 368 PB_WS_BM_LoginResp
    Direction::Servers,         // 369 PB_WS_MB_SetInfo
    Direction::Servers,         // 370 PB_WS_BM_GetInfo
    Direction::Servers,         // 371 PB_WS_MB_Cmd
    Direction::Servers,         // 372 PB_WS_BM_CmdResp
    Direction::Servers,         // 373 PB_WS_BM_DataStat
    Direction::Servers,         // 374 PB_WS_MB_PlayerData
    Direction::Servers,         // 375 PB_WS_MB_CreateRoom
    Direction::Servers,         // 376 PB_WS_BM_CreateRoomResp
    Direction::Servers,         // 377 PB_WS_BM_PlayerResult
    Direction::Servers,         // 378 PB_WS_BM_GameResult
    Direction::Servers,         // 379 PB_WS_BM_DestroyRoom
    Direction::Both,            // 380 PB_WS_ChatMsg
    Direction::ServerToClient,  // 381 PB_WS_SC_DepthBomb
};

// The entries together with two ways into them: by id through index, and by message type through
// ids.
struct Catalog {
    std::vector<MsgCatalog::Entry> entries;
    // Positions are stored instead of pointers because entries may reallocate while it is being
    // filled.
    std::array<int, kCount> index{};  // id - kFirstId -> entries index, -1 when none
    // Keyed by descriptor address, so a type of the same name from another descriptor pool is not
    // found.
    std::unordered_map<const Descriptor*, std::uint16_t> ids;
};

// Built once from the compiled schema: each MT_<name> value names the message
// type <name> of the same package.
const Catalog& TheCatalog() {
    // A function-local static is initialised once even when several threads arrive together, and
    // nothing changes it later, so readers need no lock.
    static const Catalog catalog = [] {
        Catalog c;
        // 0 is a valid position in entries, so empty slots need a different mark.
        c.index.fill(-1);
        const auto* ids = all_msg::MsgType_descriptor();
        const auto* file = ids->file();
        // Entries are appended in the order the enumeration lists its values; the ascending order
        // of Entries() rests on that.
        for (int i = 0; i < ids->value_count(); ++i) {
            const auto* value = ids->value(i);
            const int id = value->number();
            // This must come before the table accesses below, which subtract kFirstId and use the
            // result as an index without a further check.
            if (id < MsgCatalog::kFirstId || id > MsgCatalog::kLastId) continue;
            const std::string& valueName = value->name();
            // rfind with position 0 can match only at the start, which makes it a prefix test that
            // does not search the rest of the name.
            if (valueName.rfind("MT_", 0) != 0) continue;
            std::string name = valueName.substr(3);
            const Descriptor* d = file->FindMessageTypeByName(name);
            // A value without a message type of its name keeps -1 in the index, so Find answers
            // null for it.
            if (d == nullptr) continue;
            MsgCatalog::Entry e;
            e.id = static_cast<std::uint16_t>(id);
            e.name = std::move(name);
            e.direction = kDirections[id - MsgCatalog::kFirstId];
            e.descriptor = d;
            // The size before push_back is the position the new entry is about to get.
            c.index[id - MsgCatalog::kFirstId] = static_cast<int>(c.entries.size());
            c.ids.emplace(d, e.id);
            c.entries.push_back(std::move(e));
        }
        return c;
    }();
    return catalog;
}

// Lets callers report a reason without testing for null themselves; a null why simply drops the
// text.
void SetWhy(std::string* why, std::string text) {
    if (why != nullptr) *why = std::move(text);
}

// Looks through the unknown fields of msg and of every message below it for
// an entry whose number the type defines: protobuf puts an undefined value of
// a closed enumeration there, and a known field sent with another wire type.
bool CheckKnownNumbers(const Message& msg, const std::string& path, std::string* why) {
    const Descriptor* d = msg.GetDescriptor();
    const Reflection* r = msg.GetReflection();
    const auto& unknown = r->GetUnknownFields(msg);
    for (int i = 0; i < unknown.field_count(); ++i) {
        const int number = unknown.field(i).number();
        // A number the type does not define is passed over, so a body from a newer schema with
        // additional fields is still accepted.
        if (const FieldDescriptor* f = d->FindFieldByNumber(number)) {
            // Both conditions are needed: a varint under an enumeration field is an undefined
            // value, while any other wire type under that field is a type mismatch.
            const bool isEnum = f->type() == FieldDescriptor::TYPE_ENUM &&
                                unknown.field(i).type() == google::protobuf::UnknownField::TYPE_VARINT;
            // The text names the full path to the field, for example "items[2].kind: value 9 is
            // not a Kind". The signed cast makes a negative value print as -1 instead of
            // 18446744073709551615.
            SetWhy(why, path + f->name() +
                            (isEnum ? ": value " + std::to_string(static_cast<std::int64_t>(
                                                       unknown.field(i).varint())) +
                                          " is not a " + f->enum_type()->name()
                                    : ": wrong wire type"));
            return false;
        }
    }
    // ListFields returns only fields that are present, so the walk does not descend into the
    // default instances of absent submessages.
    std::vector<const FieldDescriptor*> fields;
    r->ListFields(msg, &fields);
    for (const FieldDescriptor* f : fields) {
        if (f->cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE) continue;
        if (f->is_repeated()) {
            const int n = r->FieldSize(msg, f);
            for (int k = 0; k < n; ++k) {
                // The index goes into the path so that the reason tells which element failed. The
                // first failure ends the whole walk, and why keeps that one reason.
                if (!CheckKnownNumbers(r->GetRepeatedMessage(msg, f, k),
                                       path + f->name() + "[" + std::to_string(k) + "].", why))
                    return false;
            }
        } else if (!CheckKnownNumbers(r->GetMessage(msg, f), path + f->name() + ".", why)) {
            return false;
        }
    }
    return true;
}

}  // namespace

const std::vector<MsgCatalog::Entry>& MsgCatalog::Entries() { return TheCatalog().entries; }

// The pointer refers into the static catalogue, so it stays valid after the call and the caller
// must not delete it.
const MsgCatalog::Entry* MsgCatalog::Find(std::uint16_t id) {
    // Id 300 would otherwise give index -1, and 382 would give 81, one past the last slot.
    if (id < kFirstId || id > kLastId) return nullptr;
    const Catalog& c = TheCatalog();
    const int i = c.index[id - kFirstId];
    return i < 0 ? nullptr : &c.entries[static_cast<std::size_t>(i)];
}

// The prototype belongs to the factory; New() makes a separate message of the same type, which the
// caller owns.
std::unique_ptr<google::protobuf::Message> MsgCatalog::Create(std::uint16_t id) {
    const Entry* e = Find(id);
    if (e == nullptr) return nullptr;
    const Message* prototype =
        google::protobuf::MessageFactory::generated_factory()->GetPrototype(e->descriptor);
    if (prototype == nullptr) return nullptr;
    return std::unique_ptr<Message>(prototype->New());
}

std::unique_ptr<google::protobuf::Message> MsgCatalog::Decode(std::uint16_t id, const void* data,
                                                              std::size_t size, std::string* why) {
    std::unique_ptr<Message> msg = Create(id);
    if (!msg) {
        SetWhy(why, "message id " + std::to_string(id) + " is not in the catalogue");
        return nullptr;
    }
    // The parser takes the length as int, so a larger size must be refused before the cast. A null
    // pointer with size 0 is allowed and means an empty body.
    if (size > static_cast<std::size_t>(INT32_MAX) || (size > 0 && data == nullptr)) {
        SetWhy(why, msg->GetTypeName() + ": bad body");
        return nullptr;
    }
    // Partial: the library would log its own line for a missing required
    // field; the receiver logs once, with our reason.
    if (!msg->ParsePartialFromArray(data, static_cast<int>(size))) {
        SetWhy(why, msg->GetTypeName() + ": body does not parse");
        return nullptr;
    }
    // The check writes into a local string first, so that the type name can be put in front of the
    // reason. Parsing was partial, so this is also the step that refuses a body lacking required
    // fields.
    std::string reason;
    if (!CheckDecoded(*msg, &reason)) {
        SetWhy(why, msg->GetTypeName() + ": " + reason);
        return nullptr;
    }
    return msg;
}

bool MsgCatalog::CheckDecoded(const google::protobuf::Message& msg, std::string* why) {
    // IsInitialized also looks into submessages, so one test covers required fields at every
    // depth. It runs first; a message failing both checks is reported for the missing field.
    if (!msg.IsInitialized()) {
        SetWhy(why, "missing required " + msg.InitializationErrorString());
        return false;
    }
    return CheckKnownNumbers(msg, "", why);
}

std::uint16_t MsgCatalog::IdOf(const google::protobuf::Message& msg) {
    return IdOfDescriptor(msg.GetDescriptor());
}

// Returns 0 as "no id", which cannot clash with a real one because catalogued ids start at 301.
std::uint16_t MsgCatalog::IdOfDescriptor(const google::protobuf::Descriptor* descriptor) {
    const Catalog& c = TheCatalog();
    auto it = c.ids.find(descriptor);
    return it == c.ids.end() ? 0 : it->second;
}

// Produces the body only: neither the id nor the length is put in front, and the type need not be
// in the catalogue. Whatever out held before is lost, even on failure.
bool MsgCatalog::Encode(const google::protobuf::Message& msg, std::string& out, std::string* why) {
    out.clear();
    if (!msg.IsInitialized()) {
        SetWhy(why, msg.GetTypeName() + ": missing required " + msg.InitializationErrorString());
        return false;
    }
    // The required fields were tested above, so the partial variant leaves nothing out and skips a
    // second test inside the library.
    if (!msg.SerializePartialToString(&out)) {
        SetWhy(why, msg.GetTypeName() + ": encoding failed");
        // A failed encoding may have left some bytes behind; the caller gets an empty string
        // instead.
        out.clear();
        return false;
    }
    return true;
}

const char* MsgCatalog::DirectionName(Direction d) {
    // There is no default branch, so a compiler can warn when a new enumerator lacks a name. The
    // return behind the switch serves values cast from outside the enumeration.
    switch (d) {
        case Direction::Both: return "both";
        case Direction::ClientToServer: return "client to server";
        case Direction::ServerToClient: return "server to client";
        case Direction::Nested: return "nested";
        case Direction::Local: return "local";
        case Direction::Servers: return "servers";
        case Direction::Unused: return "unused";
    }
    return "?";
}
