#pragma once
// The part of a benchmark that instruction counts are taken over. Under callgrind started
// with collection off (`valgrind --tool=callgrind --collect-atstart=no`), only what runs
// while a Counted lives is counted: the timed frames, not the loading and warming before
// them. Instruction counts do not swing with the machine's load, so two builds compare on
// a busy machine too. Outside valgrind it does nothing.

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define TOLVARA_TOGGLE_COUNTING() CALLGRIND_TOGGLE_COLLECT
#else
#define TOLVARA_TOGGLE_COUNTING() ((void)0)
#endif

namespace tv::bench {

class Counted {
  public:
    Counted() { TOLVARA_TOGGLE_COUNTING(); }
    ~Counted() { TOLVARA_TOGGLE_COUNTING(); }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
};

}  // namespace tv::bench
