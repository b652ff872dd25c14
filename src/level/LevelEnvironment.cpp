/*
 * Puts the objects of one environment piece into a references registry and names the piece after
 * its type. LevelManager calls LoadReferences itself right after creating the piece. Start does
 * the naming and, for the School type, begins the game-play music.
 */
#include "level/LevelEnvironment.h"

#include "audio/SoundManager.h"
#include "level/References.h"

using namespace engine;

void LevelEnvironment::GOBReference::Reflect(RecordBuilder<GOBReference>& r) {
    r.Field(PELLA_FIELD(GOBReference, name));
    r.Field(PELLA_FIELD(GOBReference, sceneObject));
}

PELLA_REFLECT(LevelEnvironment) {
    t.Field(PELLA_FIELD(LevelEnvironment, type));
    t.Field(PELLA_FIELD(LevelEnvironment, references));
    t.Field(PELLA_FIELD(LevelEnvironment, _references));
    t.Operation("LoadReferences", &LevelEnvironment::LoadReferences);
}

void LevelEnvironment::LoadReferences() {
    for (const GOBReference& entry : references) {
        // The piece's own registry takes the enum value as its key, the scene's registry takes the
        // enum's text. A value without a text is skipped in the second case.
        if (References* own = _references.Get()) {
            own->SetReference(entry.name, entry.sceneObject.Get());
        } else if (const char* key = EnumName(entry.name)) {
            References::Instance().SetReference(std::string(key), entry.sceneObject.Get());
        }
    }
}

void LevelEnvironment::Start() {
    if (const char* name = EnumName(type)) gameObject().SetName(name);
    if (type == EnvironmentType::School) {
        if (SoundManager* sound = SoundManager::Instance()) sound->PlayBGMusic(SoundNames::GamePlayBG);
    }
}
