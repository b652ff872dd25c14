// One fault the level checker found: where it is (the file, the object's path in that file, the
// component and field) and what is wrong, printed as one line.
#pragma once

#include <string>
#include <vector>

namespace levelcheck {

struct Problem {
    std::string file;    // "assets/Levels/2.json"
    std::string object;  // the object's path in that file, "Level2/Bin"; empty for the whole file
    std::string where;   // "component 'InteractableItem' field itemDropScenarios[0].timeline"; may be empty
    std::string message;

    // "assets/Levels/2.json: object 'Level2/Bin' component 'InteractableItem' field defaultTimeline: message"
    std::string Line() const;
};

// "component 'Type' field name", the way the loaders name a place.
std::string FieldOf(const std::string& component, const std::string& field);

}  // namespace levelcheck
