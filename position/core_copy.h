// The core is built twice. The first search thread's copy keeps its
// position and search state in plain globals, which the hot code reaches by
// address alone; the helpers' copy keeps them thread-local, one set per
// helper. Each copy's functions and state live in a namespace of their own,
// which the code of that copy never names; what all threads share (the
// table, the keys, the stop flags) stands outside both, and so do the types
// and constants both copies use, so that what one copy hands the other is
// one type.
//
// A new piece of mutable state takes one of three storage classes, written
// where it is defined:
// - shared: one for every thread (the table, the keys, a flag another thread
//   sets). Declared outside the copies and defined once, in the first
//   copy's build (#ifndef OSTREL_HELPER_COPY); every access that may race
//   is atomic.
// - per thread: anything a search writes as it searches (the position, the
//   counters, killers, history, caches). OSTREL_PER_THREAD, inside the
//   copies: a plain global in the first copy, thread-local in the helpers'.
// - per copy: OSTREL_PER_COPY, inside the copies, one object in each copy;
//   only for what the helpers never write or never reach (state of the
//   first thread alone: its lines, its clock, a test seam), since every
//   helper would share the helpers' one.
// tools/check-copies fails on any writable object of the helpers' copy that
// is neither thread-local nor marked per copy, and on a thread-local one
// initialised at run time: -fno-extern-tls-init lets a use from another
// file skip the call that would initialise it.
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

// The helpers' per-copy objects sit in a section of their own, which is
// what tells them from an unmarked one in the symbol table.
#if defined(OSTREL_HELPER_COPY) && defined(__ELF__)
#define OSTREL_PER_COPY __attribute__((section(".data.ostrel_per_copy")))
#else
#define OSTREL_PER_COPY
#endif
