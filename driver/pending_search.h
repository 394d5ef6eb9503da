// The search a protocol asks the session for, and what the reader's thread
// hears while it runs: the records the session keeps for both protocols
// that listen beside their searches (driver/session.h). Each protocol
// keeps only its reading of the words and its printing of the answers.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>

#include "driver/shown_line.h"
#include "search/think.h"

// The search as a protocol prepared it: UCI's "go" from its words, protocol
// 2 at the engine's turn, its ponder search and its analysis. Written by
// the main thread while no search runs; the reader's thread reads it during
// the search (the limits a ponder hit hands over).
struct PendingSearch {
    // The search as it starts.
    SearchLimits limits;
    // The answer waits for "stop" (or a ponder hit), however early the
    // search ends.
    bool waits_for_stop = false;
    // A ponder search: it runs with no clock until a hit hands it
    // limits_at_ponderhit, its clock started then.
    bool ponder = false;
    SearchLimits limits_at_ponderhit;
    // A count of the move tree this many plies deep instead of a search.
    int perft_depth = 0;
    // The move counts on the clock (a ponder search's once a hit puts it
    // there).
    bool on_clock = false;
    // An analysis, at full strength whatever the level; any other search is
    // the engine's move, at its level (see driver/strength.h).
    bool analysis = false;
};

// A ponder search as the reader's thread sees it, from its start: the
// opponent's move is still to come, was the one pondered on, or a line
// stopped the search. NONE for any other search.
enum class PonderPhase { NONE, PONDERING, HIT, STOPPED };

// An atomic that the session's records can be copied with (a new session
// is a fresh record assigned over the old): a copy takes the value.
template <typename T> struct CopyableAtomic : std::atomic<T> {
    constexpr CopyableAtomic(T value = T()) : std::atomic<T>(value) {}
    CopyableAtomic(const CopyableAtomic& other) : std::atomic<T>(other.load()) {}
    CopyableAtomic& operator=(const CopyableAtomic& other)
    {
        this->store(other.load());
        return *this;
    }
    using std::atomic<T>::operator=;
};

// The lock and the signal of the wait for the word that ends a search. A
// copy has its own: a lock is never copied.
struct AnswerSignal {
    std::mutex mutex;
    std::condition_variable signal;
    AnswerSignal() = default;
    AnswerSignal(const AnswerSignal&) {}
    AnswerSignal& operator=(const AnswerSignal&) { return *this; }
};

// What the reader's thread hears during a search and the main thread reads
// during or after it. Shared by the two threads: each flag is atomic, or
// written by the main thread only while no search runs.
struct SearchWatch {
    // "quit" came during a search, or the end of the input that a protocol
    // takes for it: the move of that search is not played.
    CopyableAtomic<bool> quit_arrived{false};
    // The input has ended: nothing could stop a search from now on.
    CopyableAtomic<bool> input_over{false};
    // Nothing but a "stop" would end the search under way.
    CopyableAtomic<bool> endless{false};
    // The end of the input stops the search under way.
    CopyableAtomic<bool> input_end_stops{false};
    // A line was queued for after the search: a line that asks for an
    // answer at once ("ping") must wait for it too.
    CopyableAtomic<bool> line_queued{false};
    // The search's progress was asked for, to be told at its next poll.
    CopyableAtomic<bool> progress_wanted{false};
    CopyableAtomic<PonderPhase> ponder_phase{PonderPhase::NONE};
    // The search under way is an analysis; written by the main thread only
    // while no search runs.
    bool analysis = false;
    // The answer to a search that waits for "stop" waits on this.
    AnswerSignal answer;
};

// A ponder search that ended by itself before the opponent moved: its
// move is the engine's answer in the position it searched (its key), if
// the opponent plays the reply before any line changes the game.
struct FinishedPonder {
    bool kept = false;
    uint64_t key = 0;
    Move move{};
};

// Pondering as the engine does it on its own after its move (protocol 2):
// the reply pondered on, as the GUI would send it, and the ponder search
// that ended by itself. Written by the main thread while no search runs.
struct PonderState {
    std::string reply;
    FinishedPonder finished;
};
