#pragma once
// Builds battle frames back to back, the way replay content holds them, from
// records that may leave required fields out. Header-only, so benchmarks can
// use it without the test library.
#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <cstdint>
#include <vector>

#include "battle/protocol/NetPacket.h"
#include "proto/all_msg.pb.h"

namespace testing_support {

// Required fields a record leaves out get their zero value, so that the
// frame encodes and decodes as a whole message.
inline void FillRequired(google::protobuf::Message& m) {
    using F = google::protobuf::FieldDescriptor;
    const auto* d = m.GetDescriptor();
    const auto* r = m.GetReflection();
    for (int i = 0; i < d->field_count(); ++i) {
        const auto* f = d->field(i);
        if (f->is_repeated()) {
            if (f->cpp_type() == F::CPPTYPE_MESSAGE)
                for (int k = 0; k < r->FieldSize(m, f); ++k) FillRequired(*r->MutableRepeatedMessage(&m, f, k));
            continue;
        }
        if (f->cpp_type() == F::CPPTYPE_MESSAGE) {
            if (f->is_required() || r->HasField(m, f)) FillRequired(*r->MutableMessage(&m, f));
            continue;
        }
        if (!f->is_required() || r->HasField(m, f)) continue;
        switch (f->cpp_type()) {
            case F::CPPTYPE_INT32: r->SetInt32(&m, f, 0); break;
            case F::CPPTYPE_INT64: r->SetInt64(&m, f, 0); break;
            case F::CPPTYPE_UINT32: r->SetUInt32(&m, f, 0); break;
            case F::CPPTYPE_UINT64: r->SetUInt64(&m, f, 0); break;
            case F::CPPTYPE_FLOAT: r->SetFloat(&m, f, 0); break;
            case F::CPPTYPE_DOUBLE: r->SetDouble(&m, f, 0); break;
            case F::CPPTYPE_BOOL: r->SetBool(&m, f, false); break;
            case F::CPPTYPE_STRING: r->SetString(&m, f, ""); break;
            case F::CPPTYPE_ENUM: r->SetEnum(&m, f, f->enum_type()->value(0)); break;
            default: break;
        }
    }
}

// Appends msg as one frame (length, id, body) to out.
template <class T>
void AppendFrame(std::vector<std::uint8_t>& out, all_msg::MsgType id, T msg) {
    FillRequired(msg);
    auto p = NetPacket::Build(static_cast<std::uint16_t>(id), msg);
    const auto bytes = p->Bytes().ToVector();
    out.insert(out.end(), bytes.begin(), bytes.begin() + p->Length());
}

}  // namespace testing_support
