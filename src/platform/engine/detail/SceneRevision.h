// Counters that move whenever the loaded scenes change in a way a kept answer may depend on, so a
// cache can tell whether it still holds by comparing the value it saw with the current one.
//
//   order     the order of objects: a parent changed, siblings were reordered, an object moved to
//             another scene
//   contents  what is there and live: the order, and components added or destroyed, objects
//             activated or deactivated, behaviours enabled or disabled
//
// Neither counts transform placement (Transform::changeCount does) nor plain field values.
#pragma once

#include <cstdint>

namespace engine::detail {

class SceneRevision {
public:
    static std::uint64_t order() { return order_; }
    static std::uint64_t contents() { return contents_; }

    static void OrderChanged() {
        ++order_;
        ++contents_;
    }
    static void ContentsChanged() { ++contents_; }

private:
    // Only ever grow, across engines too, so a value seen under an earlier engine never matches.
    static inline std::uint64_t order_ = 1;
    static inline std::uint64_t contents_ = 1;
};

}  // namespace engine::detail
