// The names of environment pieces, of the objects the registry holds, and of the heroine's bones.
#pragma once

#include <cstdint>

#include "platform/engine/EnumNames.h"

// Defines the numbered names used by the level code and, for each enum, the table that gives its
// values a text. The texts do real work: LevelManager completes a resource path with an
// EnvironmentType's text, and References uses those of ReferenceNames as lookup keys. A value
// added to an enum therefore needs a row in its kValues table too, since callers skip a value that
// has no text.
enum class EnvironmentType : std::int32_t { School = 0, Classroom = 1, Corridor = 2, Bathroom = 3 };

// The numbers are explicit and have gaps, so a name can be added without shifting the others. None
// is -1 because 0 is a real name.
enum class ReferenceNames : std::int32_t {
    None = -1,
    Pella = 0,
    Dezo = 1,
    Corridor_TrashCan = 10,
    Corridor_MidDoor = 11,
    Corridor_TrashLid = 12,
    Corridor_TrashMesh = 13,
    School_Track = 21,
    Bathroom_TrashCan = 36,
    Bathroom_Cupboard = 37,
    Bathroom_Cupboard_R_Door = 38,
    Bathroom_Cupboard_L_Door = 39,
    EntranceDoor = 51,
};

// GetBoneReference compares these values directly, so finding a bone does not involve its text.
enum class BossBones : std::int32_t {
    Main = 0,
    HandL = 1,
    HandR = 2,
    Face = 3,
    Spine1 = 4,
    Spine2 = 5,
    Head = 6,
    LeftFoot = 7,
    RightFoot = 8
};

template <>
struct engine::EnumNames<EnvironmentType> {
    // Corridor, for example, is loaded from "Environment/Corridor", so changing a text here means
    // renaming the resource as well.
    static constexpr std::pair<EnvironmentType, const char*> kValues[] = {{EnvironmentType::School, "School"},
                                                                          {EnvironmentType::Classroom, "Classroom"},
                                                                          {EnvironmentType::Corridor, "Corridor"},
                                                                          {EnvironmentType::Bathroom, "Bathroom"}};
};

template <>
struct engine::EnumNames<ReferenceNames> {
    // These strings are the keys of References::allRefs. A lookup by string must match one
    // exactly, including case and underscores.
    static constexpr std::pair<ReferenceNames, const char*> kValues[] = {
        {ReferenceNames::None, "None"},
        {ReferenceNames::Pella, "Pella"},
        {ReferenceNames::Dezo, "Dezo"},
        {ReferenceNames::Corridor_TrashCan, "Corridor_TrashCan"},
        {ReferenceNames::Corridor_MidDoor, "Corridor_MidDoor"},
        {ReferenceNames::Corridor_TrashLid, "Corridor_TrashLid"},
        {ReferenceNames::Corridor_TrashMesh, "Corridor_TrashMesh"},
        {ReferenceNames::School_Track, "School_Track"},
        {ReferenceNames::Bathroom_TrashCan, "Bathroom_TrashCan"},
        {ReferenceNames::Bathroom_Cupboard, "Bathroom_Cupboard"},
        {ReferenceNames::Bathroom_Cupboard_R_Door, "Bathroom_Cupboard_R_Door"},
        {ReferenceNames::Bathroom_Cupboard_L_Door, "Bathroom_Cupboard_L_Door"},
        {ReferenceNames::EntranceDoor, "EntranceDoor"},
    };
};

template <>
struct engine::EnumNames<BossBones> {
    static constexpr std::pair<BossBones, const char*> kValues[] = {
        {BossBones::Main, "Main"}, {BossBones::HandL, "HandL"},       {BossBones::HandR, "HandR"},
        {BossBones::Face, "Face"}, {BossBones::Spine1, "Spine1"},     {BossBones::Spine2, "Spine2"},
        {BossBones::Head, "Head"}, {BossBones::LeftFoot, "LeftFoot"}, {BossBones::RightFoot, "RightFoot"}};
};
