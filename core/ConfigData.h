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
    void Deserialize(const engine::Fields& f) override { f.Get("text", text); }
};
