// Finds an object by name in a scene or level file's JSON, for tests that write broken copies.
#pragma once

#include <string>

#include "platform/engine/detail/Codec.h"

namespace support {

// The first object named `name`, depth first through "objects" and "children"; null when none.
inline engine::Json* FindNamedObject(engine::Json& node, const std::string& name) {
    if (node.is_object() && node.value("name", "") == name) return &node;
    for (const char* list : {"objects", "children"})
        if (node.is_object() && node.contains(list))
            for (engine::Json& child : node[list])
                if (engine::Json* found = FindNamedObject(child, name)) return found;
    return nullptr;
}

}  // namespace support
