// A list that never changes once made, shared by whoever holds a copy. A frame's draw list is made
// anew at every frame, mostly of what the frame before showed: a stage renderer that did not move
// hands its mesh the vertices it was drawn with last time, and every fan of one size has the same
// indices, so copying either costs nothing and comparing two copies of one list is one comparison.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <vector>

namespace engine {

template <class T>
class SharedList {
public:
    SharedList() = default;
    SharedList(std::vector<T> items)  // NOLINT: a list stands in for its items wherever they are asked for
        : items_(items.empty() ? nullptr : std::make_shared<const std::vector<T>>(std::move(items))) {}
    SharedList(std::initializer_list<T> items) : SharedList(std::vector<T>(items)) {}

    const std::vector<T>& items() const { return items_ ? *items_ : None(); }
    operator const std::vector<T>&() const { return items(); }  // NOLINT: as above

    std::size_t size() const { return items().size(); }
    bool empty() const { return items().empty(); }
    const T& operator[](std::size_t i) const { return items()[i]; }
    auto begin() const { return items().begin(); }
    auto end() const { return items().end(); }

    friend bool operator==(const SharedList& a, const SharedList& b) {
        return a.items_ == b.items_ || a.items() == b.items();
    }

private:
    static const std::vector<T>& None() {
        static const std::vector<T> none;
        return none;
    }

    std::shared_ptr<const std::vector<T>> items_;
};

}  // namespace engine
