#include "platform/engine/detail/BehaviourList.h"

#include <cassert>

namespace engine::detail {

namespace {

template <class Entry>
auto FindSerial(std::vector<Entry>& list, std::uint64_t serial) {
    return std::lower_bound(list.begin(), list.end(), serial,
                            [](const Entry& e, std::uint64_t s) { return e.serial < s; });
}

}  // namespace

void BehaviourList::Add(std::uint64_t serial, Behaviour* behaviour) {
    assert(serial != 0 && behaviour);
    ++live_;
    // Registration order is serial order: most additions land at the end.
    if (!walking_ && joining_.empty() && (items_.empty() || items_.back().serial < serial)) {
        items_.push_back({serial, behaviour});
        return;
    }
    // After a hole of the same serial, which Walk and Settle rely on meeting second.
    auto at = std::upper_bound(joining_.begin(), joining_.end(), serial,
                               [](std::uint64_t s, const Entry& e) { return s < e.serial; });
    joining_.insert(at, {serial, behaviour});
}

void BehaviourList::Remove(std::uint64_t serial, const Behaviour* behaviour) {
    auto it = FindSerial(items_, serial);
    if (it != items_.end() && it->serial == serial && it->behaviour == behaviour) {
        it->behaviour = nullptr;
        --live_;
        ++holes_;
        // Lists that only shrink between walks (objects freed in bulk) stay within twice their size.
        if (!walking_ && holes_ * 2 > items_.size()) Compact();
        return;
    }
    for (auto j = FindSerial(joining_, serial); j != joining_.end() && j->serial == serial; ++j) {
        if (j->behaviour == behaviour) {
            j->behaviour = nullptr;
            --live_;
            return;
        }
    }
    assert(false && "removed a behaviour that is not in the list");
}

void BehaviourList::Compact() {
    std::erase_if(items_, [](const Entry& e) { return !e.behaviour; });
    holes_ = 0;
}

void BehaviourList::Settle() {
    if (walking_) return;
    std::erase_if(joining_, [](const Entry& e) { return !e.behaviour; });
    if (joining_.empty()) {
        // A walk skips holes for little; they are closed once they are a sizeable share.
        if (holes_ * 4 > items_.size()) Compact();
        return;
    }
    if (holes_ == 0 && (items_.empty() || items_.back().serial < joining_.front().serial)) {
        items_.insert(items_.end(), joining_.begin(), joining_.end());
    } else {
        merged_.clear();
        merged_.reserve(items_.size() - holes_ + joining_.size());
        std::size_t j = 0;
        for (const Entry& e : items_) {
            if (!e.behaviour) continue;
            while (j < joining_.size() && joining_[j].serial < e.serial) merged_.push_back(joining_[j++]);
            merged_.push_back(e);
        }
        merged_.insert(merged_.end(), joining_.begin() + static_cast<std::ptrdiff_t>(j), joining_.end());
        items_.swap(merged_);
        holes_ = 0;
    }
    joining_.clear();
}

}  // namespace engine::detail
