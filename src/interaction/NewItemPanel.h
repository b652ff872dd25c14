// NewItemPanel: the popup that shows a newly collected item; its closing gives the stage back.
#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

class NewItemPanel : public engine::Behaviour {
    PELLA_COMPONENT(NewItemPanel, engine::Behaviour)

public:
    static constexpr float kCloseSeconds = 0.5f;

    engine::Ref<engine::Image> itemSprite;
    engine::Ref<engine::Button> closeBtn;

    void SetItemSprite(const std::string& sprite);
    // Shrinks the panel's first child, then hides the panel and turns the stage input back on.
    void ClosingAnim();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Connection closeClicked_;
};
