// The principal variation search below the root: fail-hard alpha-beta with
// draw detection, a check extension, table cutoffs, a null-move reduction,
// futility pruning and reduction, late-move reduction, and pawn-push and
// recapture extensions.
#include <cstring>

#include "eval/eval.h"
#include "position/core_copy.h"
#include "search/search.h"

OSTREL_COPY_BEGIN

// Futility margins by remaining depth: 1, 2, 3, and 4 or more.
constexpr int16_t FUTILITY_MARGINS[5] = {0, 300, 500, 900, 1500};
// Above this margin a hopeless move is searched a ply shallower rather than
// dropped: three plies and more leave room for the score to come back.
constexpr int16_t PRUNING_MARGIN_LIMIT = 899;

static int16_t futility_margin(int depth) { return FUTILITY_MARGINS[depth < 4 ? depth : 4]; }

// The nearest earlier position that can be this one: an odd number of
// plies back the other side was to move, which the key tells; two plies
// back a piece of each side has moved since, and no move of one side puts
// back a piece of the other.
constexpr int NEAREST_REPETITION = 4;

// One earlier occurrence since the last irreversible move is enough: the
// side that could repeat can keep repeating, so the line is a draw.
static bool repeats_earlier_position()
{
    int first = int16_t(game_key_count - live_state.reversible_plies);
    if (first < 0)
        first = 0;
    for (int i = game_key_count - NEAREST_REPETITION; i >= first; i -= 2) {
        if (game_keys[i] == live_state.hash_key)
            return true;
    }
    return false;
}

static int16_t negate(int score) { return int16_t(-score); }

// Called with the move made. A pawn one step from promotion and the answer
// to a capture on the same square are forcing enough for another ply; checks
// get theirs through the child's check extension instead.
static int extension(const Move& move, bool any_check, uint8_t last_to)
{
    if (any_check)
        return 0;
    int rank = rank_of(move.to);
    if (board[move.to].kind == PAWN && (rank == 1 || rank == 6))
        return 1;
    return (move.flags & CAPTURE) && move.to == last_to ? 1 : 0;
}

struct Futility {
    bool on;
    int16_t stand_pat;
    int16_t margin;
};

// Checks, promotions, the slot's own move and captures that could still
// reach alpha carry the tactics; futility leaves them alone.
static bool futility_exempt(const Move& move, bool gives_check, int victim, const Futility& futility,
                            int16_t alpha, uint32_t slot)
{
    if (gives_check)
        return true;
    if (victim + futility.margin + futility.stand_pat >= alpha)
        return true;
    SquarePair stored = slot_move(slot);
    if (move.from == stored.from && move.to == stored.to)
        return true;
    return (move.flags & PROMO_FLAGS) != 0;
}

// A move futility would drop once played, unless it turned out to check:
// such a move is probed instead of played, for dropping it takes it back
// unsearched and leaves nothing behind but the count of nodes and the order
// of a piece list, which the probe settles too. The moves that need the
// whole play to be judged (the king's, castling, en passant) are played.
static bool droppable_unplayed(const Move& move, int victim, const Futility& futility, int16_t alpha,
                               uint32_t slot, uint8_t last_to)
{
    if (futility.margin > PRUNING_MARGIN_LIMIT)
        return false;
    if ((move.flags & (CASTLE_FLAGS | EN_PASSANT | PROMO_FLAGS)) || board[move.from].kind == KING)
        return false;
    if (victim + futility.margin + futility.stand_pat >= alpha)
        return false;
    SquarePair stored = slot_move(slot);
    if (move.from == stored.from && move.to == stored.to)
        return false;
    // What would earn the move an extension once played.
    const int rank = rank_of(move.to);
    if (board[move.from].kind == PAWN && (rank == 1 || rank == 6))
        return false;
    return !((move.flags & CAPTURE) && move.to == last_to);
}

// The hash move is searched before the moves are listed: it cuts off often
// enough that most such nodes never list or order their moves. The move
// must be the one the list would have put first: the first move from its
// square to its square, with no list so full that it would have been left
// out.
static bool found_hash_move(SquarePair hashed, Move* list)
{
    if (!move_list_cannot_fill())
        return false;
    const int count = gen_moves_from(list, hashed.from);
    for (int i = 0; i < count; i++) {
        if (list[i].to == hashed.to) {
            list[0] = list[i];
            return true;
        }
    }
    return false;
}

// When the hash move did not cut off, the list is made as it would have been
// on entry: the subtree's captures, taken back, may have reordered the
// pieces, and its cutoffs changed the history the quiet moves are scored
// by. The hash move then goes to the head of the list, as the first pick
// put it there.
[[gnu::noinline]] static int list_after_hash_move(SquarePair hashed, const uint8_t* entry_order, Move* list,
                                                  int32_t* keys)
{
    const int count = gen_moves_in_order(list, entry_order);
    swap_watched_history();
    // The plain scoring, which gives the same keys, keeps the one-pass
    // scoring inlined in the common path.
    order_moves(hashed.from, hashed.to, list, count);
    make_order_keys(list, keys, count);
    swap_watched_history();
    end_history_watch();
    pick_next(0, list, keys, count);
    return count;
}

static int16_t search_moves(int depth, int16_t alpha, int16_t beta, bool in_check, bool allow_null,
                            uint8_t last_to);

// The tests every node makes on entry, written into each caller.
[[gnu::always_inline]] inline static int16_t enter_node(int depth, int16_t alpha, int16_t beta, bool in_check,
                                                        bool allow_null, uint8_t last_to)
{
    if (polled_out_of_time())
        return ABORT_SCORE;
    const bool last_ply = note_ply_reached();
    if (repeats_earlier_position())
        return 0;
    if (last_ply)
        return int16_t(evaluate());
    if (live_state.reversible_plies > 99)
        return 0;
    if (in_check)
        depth++;
    else if (depth < 1)
        return quiesce_node(alpha, beta, false);
    return search_moves(depth, alpha, beta, in_check, allow_null, last_to);
}

// The opponent moves twice: the score of passing, with the null window
// just below beta.
static int16_t null_move_score(int depth, int16_t beta, uint8_t last_to)
{
    int reduction = depth >= 7 ? 4 : 3;
    make_null_move();
    int16_t s = negate(enter_node(depth - reduction, negate(beta), int16_t(1 - beta), false, false, last_to));
    unmake_null_move();
    return s;
}

// Late quiet moves first get a reduced null-window look and a full search
// only if it beats alpha; after the first move that raised alpha the others
// have to prove themselves on a null window before the full window.
static int16_t search_move(int child_depth, int16_t alpha, int16_t beta, bool late_quiet, bool pv_found,
                           bool gives_check, uint8_t child_last_to)
{
    int16_t null_alpha = int16_t(-alpha - 1);
    int16_t null_beta = negate(alpha);
    if (late_quiet) {
        int16_t v = negate(enter_node(child_depth - 1, null_alpha, null_beta, false, true, child_last_to));
        if (v <= alpha)
            return v;
    }
    if (pv_found) {
        int16_t v = negate(enter_node(child_depth, null_alpha, null_beta, gives_check, true, child_last_to));
        if (!(v > alpha && v < beta))
            return v;
    }
    return negate(enter_node(child_depth, negate(beta), negate(alpha), gives_check, true, child_last_to));
}

// A node with moves to search, its depth already extended for check. Most
// nodes never come here: they go straight on to quiescence, and the tests
// on entry that send them there do without this function's large frame.
[[gnu::noinline]] static int16_t search_moves(int depth, int16_t alpha, int16_t beta, bool in_check,
                                              bool allow_null, uint8_t last_to)
{
    uint32_t slot = hash_slot(live_state.hash_key);
    ProbeResult probe = probe_hash(slot, depth, alpha, beta);
    if (probe.hit)
        return probe.score;

    // A null-move fail-high only reduces: zugzwang cannot fool it into a
    // cutoff. A null move that gets mated reveals a threat worth a ply.
    bool threat = false;
    if (!in_check && allow_null && depth > 1) {
        int16_t s = null_move_score(depth, beta, last_to);
        if (is_abort(s))
            return ABORT_SCORE;
        if (s >= beta) {
            depth -= 4;
            if (depth <= 0)
                return quiesce_node(alpha, beta, false);
        } else if (s < MATE_THREAT) {
            depth++;
            threat = true;
        }
    }

    Move list[MOVE_LIST_SIZE];
    int32_t keys[MOVE_LIST_SIZE + KEY_PADDING];
    const SquarePair hashed = hash_move(slot);
    uint8_t entry_order[PIECE_LIST_SIZE];
    bool hash_first = found_hash_move(hashed, list);
    int count;
    int32_t best_key;
    if (hash_first) {
        std::memcpy(entry_order, piece_list[side_to_move], sizeof entry_order);
        begin_history_watch();
        count = 1;
        best_key = order_hash_move_alone(list, keys);
    } else {
        count = gen_moves(list);
        best_key = order_move_keys(hashed.from, hashed.to, list, keys, count);
    }

    Futility futility = {false, 0, 0};
    if (!in_check && !threat)
        futility = {true, lazy_eval(alpha, beta), futility_margin(depth)};
    bool lmr_ok = depth > 1 && !in_check;
    const CheckFacts check = in_check ? find_checks() : CheckFacts{0, 0, 0};
    uint8_t bound = BOUND_UPPER;
    bool pv_found = false;
    int16_t legal_count = 0;
    Move best = {0, 0, 0, 0};

    for (int i = 0;; i++) {
        if (i == count && hash_first) {
            count = list_after_hash_move(hashed, entry_order, list, keys);
            hash_first = false;
        }
        if (i == count)
            break;
        if (i > 0)
            best_key = next_best_key(keys, i, count, best_key);
        pick_known(i, list, keys, best_key);
        Move move = list[i];
        // A castling move that names its own rook reads the rook here: futility
        // never drops it, and it is one move of a game.
        int victim = piece_value[board[move.to].kind];
        if (in_check && !may_answer_check(move, check)) {
            reorder_as_if_taken_back(move);
            continue;
        }
        if (futility.on && droppable_unplayed(move, victim, futility, alpha, slot, last_to)) {
            const MoveProbe probe = probe_move(move);
            if (!probe.gives_check) {
                reorder_as_if_taken_back(move);
                if (probe.legal) {
                    legal_count++;
                    node_count++;
                }
                continue;
            }
        }
        if (!make_move(move, in_check))
            continue;
        legal_count++;
        node_count++;
        bool gives_check = ::gives_check(move);
        // Only a child that searches on probes the table; quiescence does not.
        if (depth > 1 || gives_check)
            prefetch_slot();

        int ext = extension(move, in_check || gives_check, last_to);
        uint8_t child_last_to = (move.flags & CAPTURE) ? move.to : NO_RECAPTURE;

        if (futility.on && ext == 0 && !futility_exempt(move, gives_check, victim, futility, alpha, slot)) {
            if (futility.margin > PRUNING_MARGIN_LIMIT) {
                ext = -1;
                cut_count++;
            } else {
                unmake_move(move);
                continue;
            }
        }

        bool late_quiet =
            lmr_ok && !gives_check && legal_count > 3 && (move.flags & (CAPTURE | PROMO_FLAGS)) == 0;
        int16_t v =
            search_move(depth + ext - 1, alpha, beta, late_quiet, pv_found, gives_check, child_last_to);
        unmake_move(move);

        if (hash_first && (is_abort(v) || v >= beta))
            end_history_watch();
        if (is_abort(v))
            return ABORT_SCORE;
        if (v >= beta) {
            store_hash(slot, depth, beta, BOUND_LOWER, move.from, move.to);
            if (!(move.flags & CAPTURE))
                record_cutoff(move, depth);
            return beta;
        }
        if (v > alpha) {
            alpha = v;
            update_pv(move);
            bound = BOUND_EXACT;
            pv_found = true;
            best = move;
        }
    }

    if (legal_count == 0)
        alpha = in_check ? int16_t(ply - MATE_SCORE) : int16_t(0);
    store_hash(slot, depth, alpha, bound, best.from, best.to);
    return alpha;
}

int16_t search(int depth, int16_t alpha, int16_t beta, bool in_check, bool allow_null, uint8_t last_to)
{
    return enter_node(depth, alpha, beta, in_check, allow_null, last_to);
}

OSTREL_COPY_END
