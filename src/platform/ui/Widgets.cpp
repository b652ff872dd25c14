/*
 * Registers the fields of the simple widgets for reflection and carries out button clicks. A
 * click, from the pointer or from the reflected operation, goes through Button::Click(), which
 * runs the stored calls in list order and then emits onClick_. Each stored call finds its target's
 * component and operation by name at the moment of the click.
 */
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/Text.h"

namespace engine {

PELLA_REFLECT(Image) {
    t.Field("sprite", &Image::sprite);
    t.Field("color", &Image::color);
    t.Field("filled", &Image::filled);
    t.Field("fillMethod", &Image::fillMethod);
    t.Field("fillAmount", &Image::fillAmount);
    t.Field("raycastTarget", &Image::raycastTarget);
}

PELLA_REFLECT(Text) {
    t.Field("text", &Text::text);
    t.Field("color", &Text::color);
    t.Field("fontSize", &Text::fontSize);
    t.Field("alignment", &Text::alignment);
}

PELLA_REFLECT(Mask) {
    t.Field("shape", &Mask::shape);
    t.Field("cornerRadius", &Mask::cornerRadius);
    t.Field("showMaskGraphic", &Mask::showMaskGraphic);
}

PELLA_REFLECT(Button) {
    t.Field("interactable", &Button::interactable);
    t.Field("onClick", &Button::onClickCalls);
    t.Operation("Click", &Button::Click);
}

void PersistentCall::Reflect(RecordBuilder<PersistentCall>& r) {
    r.Field("target", &PersistentCall::target);
    r.Field("component", &PersistentCall::component);
    r.Field("operation", &PersistentCall::operation);
    r.Field("argument", &PersistentCall::argument);
}

void PersistentCall::Invoke() const {
    GameObject* go = target.Get();
    if (!go) {
        LogError("click listener " + operation + ": its object no longer exists");
        return;
    }
    for (const auto& c : go->components()) {
        const TypeInfo& type = c->GetType();
        // An empty component name matches any component, so the first one offering the operation
        // takes the call.
        if (!component.empty() && type.name != component) continue;
        const OperationInfo* op = type.FindOperation(operation);
        if (!op) continue;
        PlainReadContext ctx;
        ctx.PushPath("click listener on '" + go->Path() + "'");
        OpArg arg;
        // An argument that cannot be read ends the call; later components with the same operation
        // are not tried.
        if (!ReadOpArg(*op, argument, arg, ctx)) {
            LogError(ctx.error());
            return;
        }
        op->call(*c, arg);
        return;
    }
    LogError("click listener: '" + go->Path() + "' has no operation " + operation);
}

// Returns false when the button is inactive, disabled or not interactable, and then no listener
// runs.
bool Button::Click() {
    if (!isActiveAndEnabled() || !interactable) return false;
    Ref<Button> self(this);
    // Iterates over a copy, because a listener may change onClickCalls or destroy the button,
    // which would invalidate the loop.
    for (const PersistentCall& call : std::vector<PersistentCall>(onClickCalls)) {
        call.Invoke();
        // Once the button is gone its members must not be touched, so onClick_ is skipped. The
        // result is still true because the click was accepted.
        if (!self) return true;
    }
    onClick_.Emit();
    return true;
}

void Button::OnPointerClick(const PointerEventData&) { Click(); }

}  // namespace engine
