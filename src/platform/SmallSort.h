#pragma once
// Orders a short list in place, equal elements kept as they were, without the buffer
// std::stable_sort asks the heap for: for the few cameras, canvases or ray hits sorted every
// frame (quadratic, so only for lists of a few dozen at most).

#include <algorithm>
#include <iterator>

namespace tv {

template <class It, class Less>
void SortSmallStable(It first, It last, Less less) {
    for (It i = first; i != last; ++i)
        for (It j = i; j != first && less(*j, *std::prev(j)); --j) std::iter_swap(j, std::prev(j));
}

}  // namespace tv
