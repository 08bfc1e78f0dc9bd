#pragma once
// Text carried by a template, as downloaded bundles hold configuration and
// language tables. The component has one text and returns it whatever name is asked.
#include <string>

#include "engine/Component.h"
#include "engine/Registry.h"

class ConfigData : public engine::Component {
public:
    std::string text;
    const std::string& GetText(const std::string& /*name*/) const { return text; }
    const std::string& GetConfig(const std::string& name) const { return GetText(name); }
    // "shipOutsideConfig" is the member's name in bundles made for the client's first tables.
    template <class V> void Visit(V& v) { v("shipOutsideConfig", text); v("text", text); }  // "text" wins
    void Deserialize(const engine::Fields& f) override { f.Read(*this); }
};
