/*
 * Declares the reflected fields of the widgets and carries out clicks and language changes. A
 * click runs the button's stored calls in order and then emits onClick_; each stored call looks up
 * its object, component and operation at that moment. A text with an id registers with the
 * localization on waking and unregisters when destroyed, while one without an id takes no part.
 */
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Localization.h"
#include "platform/ui/Mask.h"
#include "platform/ui/Text.h"

namespace engine {

PELLA_REFLECT(Image) {
    t.Field(PELLA_FIELD(Image, sprite));
    t.Field(PELLA_FIELD(Image, color));
    t.Field(PELLA_FIELD(Image, filled));
    t.Field(PELLA_FIELD(Image, fillMethod));
    t.Field(PELLA_FIELD(Image, fillAmount));
    t.Field(PELLA_FIELD(Image, raycastTarget));
}

PELLA_REFLECT(Text) {
    t.Field(PELLA_FIELD(Text, text));
    t.Field(PELLA_FIELD(Text, textId));
    t.Field(PELLA_FIELD(Text, color));
    t.Field(PELLA_FIELD(Text, fontSize));
    t.Field(PELLA_FIELD(Text, alignment));
}

PELLA_REFLECT(Mask) {
    t.Field(PELLA_FIELD(Mask, shape));
    t.Field(PELLA_FIELD(Mask, cornerRadius));
    t.Field(PELLA_FIELD(Mask, showMaskGraphic));
}

PELLA_REFLECT(Button) {
    t.Field(PELLA_FIELD(Button, interactable));
    t.Field("onClick", &Button::onClickCalls);
    t.Operation("Click", &Button::Click);
}

void PersistentCall::Reflect(RecordBuilder<PersistentCall>& r) {
    r.Field(PELLA_FIELD(PersistentCall, target));
    r.Field(PELLA_FIELD(PersistentCall, component));
    r.Field(PELLA_FIELD(PersistentCall, operation));
    r.Field(PELLA_FIELD(PersistentCall, argument));
}

void PersistentCall::Invoke() const {
    GameObject* go = target.Get();
    if (!go) {
        LogError("click listener " + operation + ": its object no longer exists");
        return;
    }
    // The first component that passes the type filter and has the operation takes the call, and
    // the search ends there; an empty component name accepts any type. An argument that cannot be
    // read is logged and the operation is not called.
    for (const auto& c : go->components()) {
        const TypeInfo& type = c->GetType();
        if (!component.empty() && type.name != component) continue;
        const OperationInfo* op = type.FindOperation(operation);
        if (!op) continue;
        PlainReadContext ctx;
        ctx.PushPath("click listener on '" + go->Path() + "'");
        OpArg arg;
        if (!ReadOpArg(*op, argument.value(), arg, ctx)) {
            LogError(ctx.error());
            return;
        }
        op->call(*c, arg);
        return;
    }
    LogError("click listener: '" + go->Path() + "' has no operation " + operation);
}

bool Button::Click() {
    if (!isActiveAndEnabled() || !interactable) return false;
    Ref<Button> self(this);
    // Iterates over a copy because a listener may change onClickCalls or destroy the button that
    // owns it.
    for (const PersistentCall& call : std::vector<PersistentCall>(onClickCalls)) {
        call.Invoke();
        // With the button gone, onClick_ must not be touched; the click still counts as handled.
        if (!self) return true;
    }
    onClick_.Emit();
    return true;
}

void Button::OnPointerClick(const PointerEventData&) { Click(); }

void Text::ShowLanguage() {
    if (textId.empty()) return;
    // Kept before text is first overwritten, so later switches start from the English line and not
    // from the previous translation.
    if (english_.empty()) english_ = text;
    text = LocalizedLine(textId, english_);
}

void Text::Awake() {
    if (textId.empty()) return;
    Engine* engine = Engine::TryCurrent();
    if (!engine) return;
    InstallLocalization(*engine).Register(this);
    ShowLanguage();
}

void Text::OnDestroy() {
    if (textId.empty()) return;
    // Either the engine or the localization may be absent by now, and then there is nothing to
    // unregister from.
    if (Engine* engine = Engine::TryCurrent())
        if (auto* localization = engine->GetSystem<Localization>()) localization->Unregister(this);
}

}  // namespace engine
