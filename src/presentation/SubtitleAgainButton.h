// SubtitleAgainButton: the small "again" control where the subtitle bubble shows. Once a line has
// been up and gone, it offers to put that line up again (TimelineTextTypeWriter::
// ShowLastLineAgain), for a player who could not read it in time. It stays away while a line is
// up (the bubble is there then), while a cutscene plays and while a panel is open.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Signal.h"
#include "platform/ui/Button.h"

class TimelineTextTypeWriter;

class SubtitleAgainButton final : public engine::Behaviour {
    PELLA_COMPONENT(SubtitleAgainButton, engine::Behaviour)

public:
    // The button, on a child of this object, shown and hidden as the offer stands.
    engine::Ref<engine::Button> againBtn;

    void OnClickAgainBtn();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    TimelineTextTypeWriter* Writer();

    engine::Ref<TimelineTextTypeWriter> writer_;
    engine::Connection click_;
};
