// The core is built twice. The first search thread's copy keeps its
// position and search state in plain globals, which the hot code reaches by
// address alone; the helpers' copy keeps them thread-local, one set per
// helper. Each copy's functions and state live in a namespace of their own,
// which the code of that copy never names; what all threads share (the
// table, the keys, the stop flags) stands outside both.
#pragma once

#ifdef OSTREL_HELPER_COPY
#define OSTREL_PER_THREAD thread_local
#define OSTREL_COPY_BEGIN inline namespace helper_copy {
constexpr bool IN_HELPER_COPY = true;
#else
#define OSTREL_PER_THREAD
#define OSTREL_COPY_BEGIN inline namespace first_copy {
constexpr bool IN_HELPER_COPY = false;
#endif
#define OSTREL_COPY_END }
