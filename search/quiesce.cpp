// The quiescence search: captures only (every move when in check) until the
// position is quiet enough for the static evaluation to mean something.
#include "eval/eval.h"
#include "position/core_copy.h"
#include "search/search.h"

OSTREL_COPY_BEGIN

// Far outside the window the material balance says enough; with a minor
// piece or less on one side the positional terms can decide the game, so
// the full evaluation is taken there.
int16_t lazy_eval(int16_t alpha, int16_t beta)
{
    int16_t diff = int16_t(live_state.material[side_to_move] - live_state.material[side_to_move ^ 1]);
    bool both_have_material =
        live_state.material[WHITE] > LAZY_MATERIAL && live_state.material[BLACK] > LAZY_MATERIAL;
    if (both_have_material && (diff + LAZY_MARGIN < alpha || diff - LAZY_MARGIN > beta))
        return diff;
    return int16_t(evaluate());
}

// A capture that cannot lift the score to alpha even if it won its victim
// for nothing is not worth a node.
static bool delta_prunes(const Move& move, int16_t stand_pat, int16_t alpha)
{
    return piece_value[board[move.to].kind] + stand_pat + 1 < alpha;
}

// True when a victim ranked higher for ordering is never worth less: then the
// victims' values fall along the list the picker hands out. The king is left
// out, for its value is nothing.
constexpr bool values_follow_victim_order()
{
    for (int a = PAWN; a <= QUEEN; a++) {
        for (int b = PAWN; b <= QUEEN; b++) {
            bool ranked_higher = victim_value[a] > victim_value[b];
            if (a != KING && b != KING && ranked_higher && piece_value[a] < piece_value[b])
                return false;
        }
    }
    return true;
}
static_assert(values_follow_victim_order(), "delta pruning stops at the first victim too small");

constexpr int32_t largest_piece_value()
{
    int32_t largest = 0;
    for (int32_t value : piece_value)
        largest = value > largest ? value : largest;
    return largest;
}

// The most any capture can win: when not even that, taken for nothing,
// reaches alpha, no capture needs to be listed.
constexpr int32_t LARGEST_VICTIM = largest_piece_value();

int16_t quiesce(int16_t alpha, int16_t beta)
{
    return quiesce_node(alpha, beta, side_in_check(side_to_move));
}

// The moves of a node that the stand pat did not settle: every move in
// check, else the captures. Kept apart from the checks on entry so that the
// many nodes those settle never set up the move lists.
[[gnu::noinline]] static int16_t quiesce_moves(int16_t alpha, int16_t beta, bool in_check, int16_t stand_pat)
{
    Move list[MOVE_LIST_SIZE];
    int32_t keys[MOVE_LIST_SIZE + KEY_PADDING];
    // No stand pat in check: the side must find an evasion or be mated.
    int count = in_check ? gen_moves(list) : gen_captures(list);
    int32_t best_key = score_capture_keys(list, keys, count);

    const CheckFacts check = in_check ? find_checks() : CheckFacts{0, 0, 0};
    int legal_count = 0;
    for (int i = 0; i < count; i++) {
        if (i > 0)
            best_key = next_best_key(keys, i, count, best_key);
        pick_known(i, list, keys, best_key);
        Move move = list[i];
        // Moves come out by victim and alpha only rises, so once one victim
        // is too small every later one is as well. A king taken is listed
        // first yet counts for nothing, and says nothing about the rest.
        if (!in_check && delta_prunes(move, stand_pat, alpha)) {
            if (board[move.to].kind == KING)
                continue;
            break;
        }
        if (in_check && !may_answer_check(move, check)) {
            reorder_as_if_taken_back(move);
            continue;
        }
        if (!make_move(move, in_check))
            continue;
        node_count++;
        int16_t v = int16_t(-quiesce_node(int16_t(-beta), int16_t(-alpha), gives_check(move)));
        unmake_move(move);
        if (is_abort(v))
            return ABORT_SCORE;
        if (v >= beta)
            return beta;
        legal_count++;
        if (v > alpha)
            alpha = v;
    }
    if (in_check && legal_count == 0)
        return int16_t(ply - MATE_SCORE);
    return alpha;
}

int16_t quiesce_node(int16_t alpha, int16_t beta, bool in_check)
{
    if (polled_out_of_time())
        return ABORT_SCORE;
    if (note_ply_reached())
        return int16_t(evaluate());
    if (in_check)
        return quiesce_moves(alpha, beta, true, 0);

    int16_t stand_pat = lazy_eval(alpha, beta);
    if (stand_pat >= beta)
        return beta;
    if (stand_pat > alpha)
        alpha = stand_pat;
    if (LARGEST_VICTIM + stand_pat + 1 < alpha)
        return alpha;
    return quiesce_moves(alpha, beta, false, stand_pat);
}

OSTREL_COPY_END
