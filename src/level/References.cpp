/*
 * Keeps scene objects findable by name, by enum value or by bone. CreationStep copies the
 * `references` list into the string-keyed table `allRefs`, so it has to run before lookups by
 * string can find anything. After that the two stores are separate: the string overloads work on
 * the table, the enum overload on the list. Bones are searched directly in their own list.
 */
#include "level/References.h"

#include "platform/engine/Log.h"

using namespace engine;

void References::GOBReference::Reflect(RecordBuilder<GOBReference>& r) {
    r.Field(PELLA_FIELD(GOBReference, name));
    r.Field(PELLA_FIELD(GOBReference, sceneObject));
}

void References::EnvironmentData::Reflect(RecordBuilder<EnvironmentData>& r) {
    r.Field(PELLA_FIELD(EnvironmentData, type));
    r.Field(PELLA_FIELD(EnvironmentData, gob));
}

void References::PellaBonesReference::Reflect(RecordBuilder<PellaBonesReference>& r) {
    r.Field(PELLA_FIELD(PellaBonesReference, name));
    r.Field(PELLA_FIELD(PellaBonesReference, sceneObject));
}

namespace engine {
// Lets the table be a reflected field: it can be written out as an object with one key per name,
// but reading one in is always refused.
template <>
struct Codec<std::map<std::string, Ref<GameObject>, std::less<>>> {
    static bool Read(const DataValue&, std::map<std::string, Ref<GameObject>, std::less<>>&, ReadContext& ctx) {
        return ctx.Fail("the lookup table is built at run time");
    }
    static void Write(const std::map<std::string, Ref<GameObject>, std::less<>>& m, ValueWriter& w) {
        w.BeginObject();
        for (const auto& [k, v] : m) {
            w.Key(k);
            Codec<Ref<GameObject>>::Write(v, w);
        }
        w.EndObject();
    }
};
}  // namespace engine

PELLA_REFLECT(References) {
    ReflectSingleton(t);
    t.Field(PELLA_FIELD(References, cameraBrain));
    t.Field(PELLA_FIELD(References, pellaCustomization));
    t.Field(PELLA_FIELD(References, references));
    t.Field(PELLA_FIELD(References, pellaBones));
    t.Field(PELLA_FIELD(References, environmentParent));
    t.Field(PELLA_FIELD(References, environments));
    t.Field(PELLA_FIELD(References, allRefs));
}

void References::CreationStep() {
    if (const Behaviour* outfit = pellaCustomization.Get(); outfit && outfit->GetType().name != "PellaCustomization") {
        LogError("References: pellaCustomization is a " + outfit->GetType().name + ", not a PellaCustomization");
        pellaCustomization.Reset();
    }
    allRefs.clear();
    for (const GOBReference& entry : references) {
        const char* key = EnumName(entry.name);
        // A value without an enum name has no key to be found under, so it is left out.
        if (!key) continue;
        // The first entry of a name wins. A list of A, B, A, C leaves only A and B in the table.
        if (!allRefs.emplace(key, entry.sceneObject).second) {
            LogError(std::string("References: the name ") + key + " is listed twice; the table stops there");
            return;
        }
    }
}

// Replaces the object of a name already in the table; an unknown name is ignored, not added.
void References::SetReference(const std::string& name, GameObject* target) {
    auto it = allRefs.find(name);
    if (it != allRefs.end()) it->second = Ref<GameObject>(target);
}

// Updates each list entry of this type and leaves the table, and so GetReference, as it was.
void References::SetReference(ReferenceNames type, GameObject* target) {
    for (GOBReference& entry : references)
        if (entry.name == type) entry.sceneObject = Ref<GameObject>(target);
}

GameObject* References::GetReference(const std::string& name) const {
    auto it = allRefs.find(name);
    return it == allRefs.end() ? nullptr : it->second.Get();
}

GameObject* References::GetBoneReference(BossBones boneName) const {
    // The first entry for the bone decides, even if its object is null.
    for (const PellaBonesReference& bone : pellaBones)
        if (bone.name == boneName) return bone.sceneObject.Get();
    return nullptr;
}
