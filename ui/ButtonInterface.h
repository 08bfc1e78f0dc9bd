#pragma once
// Receiver side of the lobby's buttons: one receiver serves many buttons and
// tells them apart by the object passed (as a rule by its name).
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "ui/TarnwickObject.h"

class ButtonInterface : public TarnwickObject {
public:
    virtual void procTouchDown(engine::GameObject* button) { (void)button; }
    // A release that counts (see Btn).
    virtual void procTouchUp(engine::GameObject* button) { (void)button; }
    virtual void procDrag(engine::GameObject* button, engine::Vector2 delta) { (void)button; (void)delta; }
    virtual void procDragOut(engine::GameObject* button) { (void)button; }
    virtual void procDragIn(engine::GameObject* button) { (void)button; }
    virtual void procDragEnd(engine::GameObject* button) { (void)button; }
    virtual void procCloseFX() {}
};
