#include "widgets/InputField.h"

#include <algorithm>
#include <cctype>

#include "engine/Registry.h"
#include "widgets/EventSystem.h"
#include "widgets/LabelFilter.h"

namespace widgets {

// --- InputField ----------------------------------------------------------------

static bool Accept(InputField::Validation v, const std::string& sofar, unsigned char ch) {
    using V = InputField::Validation;
    if (ch == '\n' || ch == '\r' || ch == '\t') return false;
    switch (v) {
        case V::None: return true;
        case V::Integer: return std::isdigit(ch) || (ch == '-' && sofar.empty());
        case V::Float:
            return std::isdigit(ch) || (ch == '-' && sofar.empty()) || (ch == '.' && sofar.find('.') == std::string::npos);
        case V::Alphanumeric: return std::isalnum(ch);
        case V::Username: return std::isalnum(ch) || ch == '_';
        case V::Name: return std::isalpha(ch) || ch == ' ' || ch == '\'' || ch >= 0x80;
    }
    return true;
}

void InputField::SetValue(const std::string& typed) { Take(typed, characterLimit); }

void InputField::ShowValue(const std::string& v) { Take(v, 0); }

void InputField::Insert(const std::string& text) {
    const int held = static_cast<int>(Label::CodePoints(value_));
    Take(value_ + text, characterLimit > 0 ? std::max(characterLimit, held) : 0);
}

void InputField::Take(const std::string& typed, int limit) {
    const TypedTextFilter& filter = TypedFilter();
    const std::string v = filter ? filter(typed) : typed;
    std::string out;
    int chars = 0;
    for (std::size_t i = 0; i < v.size();) {
        const unsigned char c = static_cast<unsigned char>(v[i]);
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        if (i + n > v.size()) break;
        if (limit > 0 && chars >= limit) break;
        if (n == 1 ? Accept(validation, out, c) : (validation == Validation::None || validation == Validation::Name)) {
            out.append(v, i, n);
            ++chars;
        }
        i += n;
    }
    if (out == value_) return;
    value_ = out;
    UpdateLabel();
    const auto copy = onChange;
    for (const auto& f : copy)
        if (f) f();
}

void InputField::Submit() {
    const auto copy = onSubmit;
    for (const auto& f : copy)
        if (f) f();
}

void InputField::ReturnKey() {
    engine::Ref<InputField> self(this);
    Submit();
    if (self) RemoveFocus();
}

void InputField::Select() {
    engine::Ref<InputField> self(this);
    GameObject* old = EventSystem::selectedObject.get();
    if (old && old != &gameObject()) {
        EventSystem::selectedObject.reset();
        EventSystem::Notify(old, [](TouchHandler& h) { h.OnSelect(false); });
    }
    if (!self) return;
    EventSystem::selectedObject = &gameObject();
    if (selected_) return;
    // Taking the focus is heard by every handler of the input's object, as a tap's is.
    EventSystem::Notify(&gameObject(), [](TouchHandler& h) { h.OnSelect(true); });
    if (self && !selected_) OnSelect(true);
}

void InputField::RemoveFocus() {
    if (EventSystem::selectedObject.get() == &gameObject()) EventSystem::selectedObject.reset();
    if (!selected_) return;
    engine::Ref<InputField> self(this);
    // Leaving it (the keyboard's return key, a screen's own call) is heard by
    // every handler of the object, as a press elsewhere is.
    EventSystem::Notify(&gameObject(), [](TouchHandler& h) { h.OnSelect(false); });
    if (self && selected_) OnSelect(false);
}

void InputField::OnKey(engine::KeyCode key) {
    if (key == engine::KeyCode::Return && selected_) ReturnKey();
}

void InputField::Start() {
    if (!label) label = GetComponentInChildren<Label>();
    if (label && defaultText.empty() && value_.empty()) defaultText = label->text();
    UpdateLabel();
}

void InputField::OnSelect(bool s) {
    selected_ = s;
    if (s) current_ = this;
    else if (current_.get() == this) current_.reset();
    UpdateLabel();
    engine::Ref<InputField> self(this);
    for (std::size_t i = 0; i < onSelect.size() && self; ++i)
        if (onSelect[i]) onSelect[i](s);
}

void InputField::UpdateLabel() {
    Label* l = label.get();
    if (!l) return;
    if (value_.empty() && !selected_) {
        l->SetTextRaw(defaultText);
        return;
    }
    if (inputType == InputType::Password) {
        l->SetTextRaw(std::string(Label::CodePoints(value_), '*'));
    } else {
        // What the player typed shows as typed: a "[ff0000]" in it neither
        // colours the rest nor vanishes from the box.
        auto show = [l](const std::string& v) { l->SetTextRaw(l->supportEncoding ? Label::EscapeSymbols(v) : v); };
        show(value_);
        // A box of fixed size shows the end of a text longer than it holds,
        // where the typing goes on, as a phone's input does; the rest would
        // run over the box or shrink out of reading.
        const bool fixed = l->overflow != Overflow::ResizeFreely && l->overflow != Overflow::ResizeHeight;
        if (fixed && l->fontSize > 0 && l->maxLineCount <= 0) {
            const int rows = std::max(1, l->height / l->fontSize);
            std::string_view tail = value_;
            while (!tail.empty() && l->printedLines() > rows) {
                std::size_t n = 1;
                while (n < tail.size() && (static_cast<unsigned char>(tail[n]) & 0xC0) == 0x80) ++n;
                tail.remove_prefix(n);
                show(std::string(tail));
            }
        }
    }
}

void InputField::Deserialize(const engine::Fields& f) { f.Read(*this); }

}  // namespace widgets
