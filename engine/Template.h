#pragma once
// Templates: object trees written as JSON, instantiated by path. A template
// file content/prefabs/<path>.json holds one object:
//
//   { "name": "Panel", "active": true, "tag": "Untagged", "layer": 0,
//     "position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1],
//     "components": [ { "type": "RotKeep", "enabled": true, "fields": { "rotTrans": "Body" } } ],
//     "children": [ { "name": "Body" }, { "template": "Common/Button", "name": "Ok" } ] }
//
// "rotation" is Euler degrees. An object with "template" is an instance of
// that template; its own members override name, active and transform, and
// its components and children are added. Bad input (malformed JSON, unknown
// component type, missing child, wrong member type) is logged with the file
// and the object path; the rest still loads.
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/Math.h"

namespace engine {

class GameObject;
class Transform;

class Template {
public:
    // Null (logged) when the text is not JSON or not an object.
    static std::shared_ptr<Template> Parse(std::string_view text, std::string source);
    static std::shared_ptr<Template> FromJson(nlohmann::json doc, std::string source);

    const std::string& name() const { return name_; }
    const std::string& source() const { return source_; }
    const nlohmann::json& json() const { return doc_; }

    // A new instance under `parent` (or at the root of the active scene); its
    // components get their fields, then Awake/OnEnable when active.
    GameObject* Instantiate(Transform* parent = nullptr) const;
    GameObject* Instantiate(Vector3 position, Quaternion rotation, Transform* parent = nullptr) const;

    Template(nlohmann::json doc, std::string source);

private:
    nlohmann::json doc_;
    std::string source_;
    std::string name_;
};

GameObject* Instantiate(const Template& t, Transform* parent = nullptr);

}  // namespace engine
