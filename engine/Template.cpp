/*
 * Builds GameObject trees from template JSON in two passes. BuildObject walks the document
 * recursively, makes the objects and components, and queues one field job per component in the
 * BuildCtx; RunFieldJobs then lets the components read their fields, when every object they may
 * refer to exists. The same BuildCtx goes through nested templates, so the object count, nesting
 * levels and held templates cover the whole build. Instantiating runs both passes, then attaches
 * the tree, places it and activates it, in that order.
 */
#include "engine/Template.h"

#include "engine/EngineState.h"
#include "engine/Registry.h"
#include "engine/Resources.h"

namespace engine {

namespace {
// Counts templates inside templates, while levels of children are counted apart in ctx.level. A
// template that contains itself is expanded 16 times; the reference met at depth 16 is left out
// and a plain object takes its place.
constexpr int kMaxTemplateDepth = 16;

// Writes out only after all three elements have proved to be numbers, so a false return leaves it
// as it was. Integers are accepted too: [1, 2, 3] reads as floats, while [1, 2] and [1, "2", 3]
// fail.
bool ReadVec3(const nlohmann::json& j, Vector3& out) {
    if (!j.is_array() || j.size() != 3) return false;
    for (auto& e : j)
        if (!e.is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    return true;
}
}  // namespace

Template::Template(nlohmann::json doc, std::string source) : doc_(std::move(doc)), source_(std::move(source)) {
    // The constructor is public and can be reached without the check in FromJson; a document that
    // is not an object just leaves the name empty.
    if (doc_.is_object()) {
        auto it = doc_.find("name");
        if (it != doc_.end() && it->is_string()) name_ = it->get<std::string>();
    }
}

std::shared_ptr<Template> Template::Parse(std::string_view text, std::string source) {
    // Measured on the raw text, before a JSON tree is made from it.
    if (JsonNestsTooDeep(text)) {
        LogError(source + ": nests deeper than " + std::to_string(kMaxJsonDepth) + " levels; the template is not loaded");
        return nullptr;
    }
    // The last argument turns parse exceptions off; malformed text comes back as a discarded
    // value, tested next.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        LogError(source + ": not valid JSON; the template is not loaded");
        return nullptr;
    }
    return FromJson(std::move(doc), std::move(source));
}

std::shared_ptr<Template> Template::FromJson(nlohmann::json doc, std::string source) {
    if (!doc.is_object()) {
        LogError(source + ": a template must be a JSON object");
        return nullptr;
    }
    return std::make_shared<Template>(std::move(doc), std::move(source));
}

// Null pos or rot keeps the placement written in the template. The returned pointer does not own
// the object: ownership passes to the tree in AttachTree.
static GameObject* InstantiateImpl(const Template& t, Transform* parent, const Vector3* pos, const Quaternion* rot) {
    EngineState& s = St();
    EngineState::BuildCtx ctx;
    ctx.source = t.source();
    auto g = s.BuildObject(t.json(), ctx, "", nullptr);
    if (!g) return nullptr;
    GameObject* raw = g.get();
    // Runs before the tree is attached and activated, so components have their fields by the time
    // of Awake. It must also come while ctx lives, since ctx holds the templates the jobs point
    // into.
    s.RunFieldJobs(ctx);
    bool wasActive = raw->activeSelf();
    // Attach inactive, place, then activate: Awake sees the final place.
    EngineState::SetActiveSelfRaw(raw, false);
    s.AttachTree(std::move(g), parent, nullptr);
    // These are world values, taken back through the parent, so they must follow the attach. Under
    // an unturned, unscaled parent at (10, 0, 0), a position of (12, 0, 0) becomes local (2, 0,
    // 0).
    if (pos) raw->transform().SetPosition(*pos);
    if (rot) raw->transform().SetRotation(*rot);
    ++s.stats.templatesInstantiated;
    // A template whose root says "active": false stays inactive.
    if (wasActive) raw->SetActive(true);
    return raw;
}

GameObject* Template::Instantiate(Transform* parent) const { return InstantiateImpl(*this, parent, nullptr, nullptr); }
GameObject* Template::Instantiate(Vector3 position, Quaternion rotation, Transform* parent) const {
    return InstantiateImpl(*this, parent, &position, &rotation);
}
GameObject* Instantiate(const Template& t, Transform* parent) { return t.Instantiate(parent); }

// ---------------------------------------------------------------- builder

std::unique_ptr<GameObject> EngineState::BuildObject(const nlohmann::json& node, BuildCtx& ctx,
                                                     const std::string& where, GameObject* root) {
    const std::string at = ctx.source + (where.empty() ? "" : ": " + where);
    if (!node.is_object()) {
        LogError(at + ": an object entry must be a JSON object; skipped");
        return nullptr;
    }
    // The count runs over the whole build, nested templates included, so a branching set of
    // templates stops here however it is arranged. The flag keeps it to one log line per build.
    if (ctx.objects >= kMaxObjectsPerBuild) {
        if (!ctx.warnedObjects) {
            LogError(at + ": more than " + std::to_string(kMaxObjectsPerBuild) +
                     " objects in one build (templates that multiply?); the rest are left out");
            ctx.warnedObjects = true;
        }
        return nullptr;
    }
    std::unique_ptr<GameObject> g;
    std::string srcForChildren = ctx.source;

    // An instance of another template: build it first, then apply this entry on top.
    auto tIt = node.find("template");
    // When the reference cannot be used, g stays null and a plain object is made below, so this
    // entry's own name, components and children still apply.
    if (tIt != node.end()) {
        if (!tIt->is_string()) {
            LogError(at + ": 'template' must be a path (text)");
        } else if (ctx.depth >= kMaxTemplateDepth) {
            LogError(at + ": templates nest too deep (a template that contains itself?); '" +
                     tIt->get<std::string>() + "' left out");
        } else {
            auto inner = Resources::LoadTemplate(tIt->get<std::string>());
            if (!inner) {
                LogError(at + ": template '" + tIt->get<std::string>() + "' is missing; an empty object stands in");
            } else {
                // Field jobs keep pointers into the inner template's JSON; this share keeps the
                // document alive until RunFieldJobs has read them.
                ctx.holds.push_back(inner);
                // Messages from inside the instance name the inner template's source; the outer
                // one is put back afterwards for this entry's own messages.
                std::string saved = ctx.source;
                ctx.source = inner->source();
                ++ctx.depth;
                // The null root makes the inner object the root for its own components' fields.
                // Components that this entry adds below get the outer root instead.
                g = BuildObject(inner->json(), ctx, "", nullptr);
                --ctx.depth;
                ctx.source = saved;
            }
        }
    }

    // The entry's own name wins, then the inner template's, then "GameObject".
    std::string name = "GameObject";
    if (g) name = g->name;
    if (auto it = node.find("name"); it != node.end()) {
        if (it->is_string()) name = it->get<std::string>();
        else LogWarning(at + ": 'name' must be text");
    }
    if (!g) {
        // Only a newly made object is counted. An instance was already counted by the inner call
        // that made it.
        g = std::make_unique<GameObject>(GameObject::Key{}, name);
        ++stats.objectsCreated;
        ++ctx.objects;
    } else {
        g->name = name;
    }
    GameObject* raw = g.get();
    if (!root) root = raw;
    const std::string here = where.empty() ? name : where;
    const std::string hereAt = ctx.source + ": " + here;

    // From here on a missing key changes nothing, so an instance keeps what its inner template
    // set.
    if (auto it = node.find("active"); it != node.end()) {
        if (it->is_boolean()) raw->activeSelf_ = it->get<bool>();
        else LogWarning(hereAt + ": 'active' must be true or false");
    }
    if (auto it = node.find("tag"); it != node.end()) {
        if (it->is_string()) raw->tag = it->get<std::string>();
        else LogWarning(hereAt + ": 'tag' must be text");
    }
    if (auto it = node.find("layer"); it != node.end()) {
        if (it->is_number_integer()) raw->layer = it->get<int>();
        else LogWarning(hereAt + ": 'layer' must be an integer");
    }
    Vector3 v;
    if (auto it = node.find("position"); it != node.end()) {
        if (ReadVec3(*it, v)) raw->transform().SetLocalPosition(v);
        else LogWarning(hereAt + ": 'position' must be [x, y, z]");
    }
    if (auto it = node.find("rotation"); it != node.end()) {
        // Three numbers are degrees. Four numbers fail ReadVec3 on size and are taken as
        // quaternion parts, used as given without normalising.
        if (ReadVec3(*it, v)) raw->transform().SetLocalRotation(Quaternion::Euler(v));
        else if (it->is_array() && it->size() == 4 && (*it)[0].is_number() && (*it)[1].is_number() &&
                 (*it)[2].is_number() && (*it)[3].is_number())
            raw->transform().SetLocalRotation({(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(),
                                               (*it)[3].get<float>()});
        else LogWarning(hereAt + ": 'rotation' must be [x, y, z] degrees or a quaternion [x, y, z, w]");
    }
    if (auto it = node.find("scale"); it != node.end()) {
        if (ReadVec3(*it, v)) raw->transform().SetLocalScale(v);
        else LogWarning(hereAt + ": 'scale' must be [x, y, z]");
    }

    if (auto it = node.find("components"); it != node.end()) {
        if (!it->is_array()) {
            LogError(hereAt + ": 'components' must be a list");
        } else {
            for (const auto& cj : *it) {
                if (!cj.is_object()) {
                    LogError(hereAt + ": a component entry must be an object; skipped");
                    continue;
                }
                auto ty = cj.find("type");
                if (ty == cj.end() || !ty->is_string()) {
                    LogError(hereAt + ": a component entry has no 'type'; skipped");
                    continue;
                }
                const std::string type = ty->get<std::string>();
                auto c = ComponentRegistry::Instance().Create(type);
                if (!c) {
                    LogError(hereAt + ": unknown component type '" + type + "'; skipped");
                    continue;
                }
                if (auto en = cj.find("enabled"); en != cj.end() && en->is_boolean()) c->enabled_ = en->get<bool>();
                Component* cr = c.get();
                raw->AttachComponent(std::move(c));
                // Static because jobs keep the pointer after this loop ends. Its address also
                // marks an entry without usable fields, for which no authored copy is made.
                static const nlohmann::json kEmpty = nlohmann::json::object();
                auto fj = cj.find("fields");
                const nlohmann::json* fields = &kEmpty;
                if (fj != cj.end()) {
                    if (fj->is_object()) fields = &*fj;
                    else LogWarning(hereAt + ": 'fields' of '" + type + "' must be an object");
                }
                if (fields != &kEmpty) cr->authored_ = std::make_shared<const nlohmann::json>(*fields);
                // Only queued here: a field may refer to a child or later sibling that is not
                // built yet. The Ref handles let RunFieldJobs notice a component or root that has
                // gone by then.
                ctx.jobs.push_back({Ref<Component>(cr), fields, Ref<GameObject>(root), hereAt + " (" + type + ")"});
            }
        }
    }

    if (auto it = node.find("children"); it != node.end()) {
        // The level is shared with nested templates, so depth adds up across them. The root is
        // level 0, which allows levels 0 to kMaxObjectDepth - 1; an empty list at the last level
        // passes without a message.
        if (!it->is_array()) {
            LogError(hereAt + ": 'children' must be a list");
        } else if (!it->empty() && ctx.level + 1 >= kMaxObjectDepth) {
            if (!ctx.warnedLevel) {
                LogError(hereAt + ": objects nest deeper than " + std::to_string(kMaxObjectDepth) +
                         " levels; children left out");
                ctx.warnedLevel = true;
            }
        } else {
            ++ctx.level;
            for (const auto& ch : *it) {
                // Used only for the path in log lines; an entry that takes its name from a
                // template shows as "?".
                std::string childName = ch.is_object() && ch.contains("name") && ch["name"].is_string()
                                            ? ch["name"].get<std::string>()
                                            : "?";
                auto cg = BuildObject(ch, ctx, here + "/" + childName, root);
                // A child that could not be built is dropped alone; its siblings still load.
                if (!cg) continue;
                // The links are set directly because the tree is not in a scene yet. The child was
                // built without a parent, so any world values it keeps were worked out as for a
                // root and must be marked stale.
                cg->parent_ = raw;
                cg->transform().InvalidateWorld();
                raw->children_.push_back(std::move(cg));
            }
            --ctx.level;
        }
    }
    return g;
}

void EngineState::RunFieldJobs(BuildCtx& ctx) {
    // Jobs run in build order: an inner template's components before those its instance adds, and
    // a parent's before its children's.
    for (auto& job : ctx.jobs) {
        Component* c = job.comp.get();
        if (!c) continue;
        GameObject* root = job.root.get();
        Fields f(*job.fields, root ? &root->transform() : nullptr, job.where);
        Guard(c, "reading fields", [&] { c->Deserialize(f); });
    }
    ctx.jobs.clear();
}

}  // namespace engine
