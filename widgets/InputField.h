#pragma once
// A text input: a value checked character by character, shown in a label.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "widgets/Label.h"
#include "widgets/TouchHandler.h"

namespace widgets {

class InputField : public engine::Component, public TouchHandler {
public:
    enum class Validation { None, Integer, Float, Alphanumeric, Username, Name };
    enum class InputType { Standard, AutoCorrect, Password };
    friend constexpr std::array<std::string_view, 6> FieldNames(Validation) {
        return {"None", "Integer", "Float", "Alphanumeric", "Username", "Name"};
    }
    friend constexpr std::array<std::string_view, 3> FieldNames(InputType) {
        return {"Standard", "AutoCorrect", "Password"};
    }
    engine::Ref<Label> label;
    std::string defaultText;
    int characterLimit = 0;  // 0: no limit, in characters
    Validation validation = Validation::None;
    InputType inputType = InputType::Standard;
    std::vector<std::function<void()>> onChange, onSubmit;
    std::vector<std::function<void(bool selected)>> onSelect;  // focus gained (true) or lost

    const std::string& value() const { return value_; }
    // Each character checked against the validation; the limit cuts the rest.
    void SetValue(const std::string& v);
    // Keys typed at the end: what the field holds stays whole (a stored text
    // may be longer than the limit); the limit stops only the typed characters.
    void Insert(const std::string& text);
    // The program's own text (a stored name put up for editing): checked as
    // typed text is, but not cut by the limit, which stops only what is typed.
    void ShowValue(const std::string& v);
    void Submit();
    // The phone keyboard's return key: the line is submitted, then the
    // keyboard closes and the input is left (its focus handlers hear it).
    void ReturnKey();
    bool isSelected() const { return selected_; }
    // Takes the focus as a tap would: the event system's selected object
    // becomes this input (the one before it is left), so that a press
    // elsewhere leaves it again.
    void Select();
    // Leaves the input: the event system no longer holds it as selected, and
    // every handler of its object hears it left.
    void RemoveFocus();
    static InputField* selection() { return current_.get(); }

    void Start() override;
    void OnSelect(bool s) override;
    void OnKey(engine::KeyCode key) override;
    template <class V> void Visit(V& v) {
        v("label", label); v("defaultText", defaultText); v("characterLimit", characterLimit);
        v("validation", validation); v("inputType", inputType); v("value", value_);
    }
    void Deserialize(const engine::Fields& f) override;

private:
    // The text checked as typed text is, cut at `limit` characters (0: no limit).
    void Take(const std::string& typed, int limit);
    void UpdateLabel();
    std::string value_;
    bool selected_ = false;
    static inline engine::Ref<InputField> current_;
};

}  // namespace widgets
