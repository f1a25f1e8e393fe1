#pragma once
// For the few handlers that swallow every failure: runs `f`, and a failure inside it (a
// missing reference, or any error) ends `f` quietly.

#include <exception>
#include <utility>

namespace tv {

template <class F>
void CatchAll(F&& f) {
    try {
        std::forward<F>(f)();
    } catch (const std::exception&) {
    }
}

}  // namespace tv
