#include "level/LevelsPanel.h"

#include <string>

#include "core/GameData.h"
#include "core/GameManager.h"
#include "level/LevelButton.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Resources.h"

using namespace engine;

bool engine::Codec<TemplateSource>::Read(const Json& j, TemplateSource& out, ReadContext& ctx) {
    if (j.is_null()) {
        out.value.reset();
        return true;
    }
    Result<std::shared_ptr<Template>> loaded = Error{""};
    if (j.is_string())
        loaded = Resources::Load<Template>(j.get<std::string>());
    else if (j.is_object())
        loaded = Template::FromJson(j, "the template in place");
    else
        return ctx.Fail("expected a template or its resource path, found " + JsonKindName(j));
    if (!loaded) return ctx.Fail(loaded.error());
    out.value = loaded.value();
    return true;
}

Json engine::Codec<TemplateSource>::Write(const TemplateSource& source) {
    if (!source.value) return Json(nullptr);
    if (!source.value->path().empty()) return Json(source.value->path());
    return Json("<template in place>");
}

PELLA_REFLECT(LevelsPanel) {
    t.Field("levelButtonTemplate", &LevelsPanel::levelButtonTemplate);
    t.Field("levelParent", &LevelsPanel::levelParent);
}

void LevelsPanel::Awake() {
    const Template* source = levelButtonTemplate.value.get();
    GameObject* parent = levelParent.Get();
    if (!source || !parent) {
        LogError("the level list has no button template or no parent for its buttons");
        return;
    }
    const GameData* data = GameManager::Instance()->gameData.get();
    if (!data) {
        LogError("the level list cannot be filled: the game manager has no game data");
        return;
    }
    for (int num = 1; num <= data->totalLevels; ++num) {
        GameObject* root = Instantiate(*source, &parent->transform());
        LevelButton* entry = root ? root->GetComponent<LevelButton>() : nullptr;
        if (!entry) {
            LogError("the level button template has no LevelButton on its root");
            if (root) Destroy(root);
            return;
        }
        root->SetName("levelBtn" + std::to_string(num));
        entry->SetLevelBtn(num);
    }
}
