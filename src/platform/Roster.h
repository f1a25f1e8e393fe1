#pragma once
// The members a system walks each frame (the meshes it draws, the animators it plays), in
// the order they joined. A member keeps the place it was given, so leaving costs no search:
// its place is emptied, and the empty places are closed up before the next walk. A level's
// hundred thousand coins then leave at once in time that grows with their number, not with
// its square.
//
//   roster.Join(this, rosterPlace);     // OnEnable
//   roster.Leave(rosterPlace);          // OnDisable
//   roster.Close();                     // before a walk; then for (T* m : roster) ...
//
// `place` is the member's own field, which the roster renumbers as it closes up.

#include <cstddef>
#include <vector>

namespace tv {

template <class T>
class Roster {
  public:
    static constexpr size_t kOff = static_cast<size_t>(-1);

    explicit Roster(size_t T::*place) : place_(place) {}

    void Join(T* member) {
        member->*place_ = members_.size();
        members_.push_back(member);
    }
    void Leave(T* member) {
        size_t& at = member->*place_;
        if (at >= members_.size() || members_[at] != member) return;
        members_[at] = nullptr;
        at = kOff;
        ++holes_;
    }
    // Closes up the empty places (not while a walk by place is under way).
    void Close() {
        if (holes_ == 0) return;
        size_t to = 0;
        for (T* m : members_)
            if (m) {
                m->*place_ = to;
                members_[to++] = m;
            }
        members_.resize(to);
        holes_ = 0;
    }
    bool Has(const T* member) const {
        const size_t at = member->*place_;
        return at < members_.size() && members_[at] == member;
    }

    // Members and, until the next Close, empty places (null).
    auto begin() const { return members_.begin(); }
    auto end() const { return members_.end(); }
    size_t places() const { return members_.size(); }
    T* at(size_t place) const { return members_[place]; }
    size_t size() const { return members_.size() - holes_; }
    bool empty() const { return size() == 0; }

  private:
    size_t T::*place_;
    std::vector<T*> members_;
    size_t holes_ = 0;
};

}  // namespace tv
