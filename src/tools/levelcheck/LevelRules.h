// The checks made on a level as it stands once built and started, before any move: references,
// screens, cutscenes that must give input back, sources of the item kinds drop scenarios need,
// and hints. Each appends one problem per fault.
#pragma once

#include <vector>

#include "tools/levelcheck/LevelSession.h"
#include "tools/levelcheck/Problem.h"

namespace levelcheck {

// Objects, templates, sprites, audio clips, timelines with their track bindings, control clips and
// signal receivers, and the registry names cutscenes and environment pieces use.
void CheckReferences(LevelSession& session, std::vector<Problem>& out);
// One list of colliders per screen, each collider on one screen only, the first screen's enabled
// and the others' disabled, and every stage object that takes taps on some screen.
void CheckScreenLists(LevelSession& session, std::vector<Problem>& out);
// Every cutscene a tap or a drop starts ends the level or gives input back.
void CheckCutscenesGiveInputBack(LevelSession& session, std::vector<Problem>& out);
// Every item kind a drop scenario needs comes from something in the level.
void CheckItemSources(LevelSession& session, std::vector<Problem>& out);
// Every hint names an object of the level or of its environment pieces.
void CheckHints(LevelSession& session, std::vector<Problem>& out);

// Whether `hint` names the object called `objectName`: a word of the name (split at capitals, digits
// and underscores; words of three letters or more, joining words such as "under" aside) appears in
// the hint as a word, letter case and a plural "s" aside.
bool HintNames(const std::string& hint, const std::string& objectName);

}  // namespace levelcheck
