// Strength levels: full strength is the engine's own search to the node, a
// weak level with a fixed seed replays its games, every level plays legal
// moves in time on a short clock, and UCI_Elo picks the nearest level.
#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/strength.h"
#include "engine_output.h"
#include "engine_process.h"
#include "movegen/movegen.h"
#include "position/position.h"

namespace {

// An info line without the fields a clock sets.
std::string without_timing(const std::string& line)
{
    std::vector<std::string> words = words_of(line);
    std::string kept;
    for (size_t i = 0; i < words.size(); i++) {
        if ((words[i] == "time" || words[i] == "nps") && i + 1 < words.size()) {
            i++;
            continue;
        }
        kept += words[i] + " ";
    }
    return kept;
}

// What a search showed and answered, the clock's figures left out, and so
// are the lines of the counters alone, which come once a second of search:
// a slow machine shows more of them.
std::vector<std::string> search_record(const std::string& output)
{
    std::vector<std::string> record;
    for (const std::string& line : lines_of(output)) {
        const bool counters_alone =
            starts_with(line, "info depth") && line.find(" score ") == std::string::npos;
        if ((starts_with(line, "info depth") && !counters_alone) || starts_with(line, "bestmove"))
            record.push_back(without_timing(line));
    }
    return record;
}

const std::string POSITIONS =
    "position startpos\ngo depth 9\n"
    "position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1\ngo depth 7\n"
    "position startpos moves e2e4 c7c5 g1f3\ngo nodes 30000\n";

// Setting the options to full strength, in any way, leaves every node of
// the default engine's searches as it was.
TEST(Strength, FullStrengthIsTheDefaultEngineToTheNode)
{
    const std::vector<std::string> plain = search_record(run_engine_with("uci\n" + POSITIONS).output);
    ASSERT_GT(plain.size(), 3u);
    EXPECT_TRUE(starts_with(plain.back(), "bestmove"));
    const std::string settings[] = {
        "setoption name Skill Level value 20\nsetoption name Skill Seed value 77\n",
        "setoption name UCI_LimitStrength value true\n",
        "setoption name Skill Level value 0\nsetoption name UCI_LimitStrength value true\n"
        "setoption name UCI_Elo value 99999\nsetoption name UCI_Elo value " +
            std::to_string(FULL_STRENGTH_RATING) + "\n",
        "setoption name UCI_Elo value " + std::to_string(WEAKEST_RATING) + "\n",
    };
    for (const std::string& setting : settings)
        EXPECT_EQ(search_record(run_engine_with("uci\n" + setting + POSITIONS).output), plain) << setting;
}

// A game the engine plays against itself from the start position, each
// search ended by a count of nodes (or the level's, when fewer).
std::vector<std::string> self_play(EngineChild& engine, int plies)
{
    std::vector<std::string> moves;
    std::string line;
    for (int ply = 0; ply < plies; ply++) {
        std::string position = "position startpos moves";
        for (const std::string& move : moves)
            position += " " + move;
        send_line(engine, position);
        send_line(engine, "go nodes 20000");
        while (read_line(engine, line, 20000) && !starts_with(line, "bestmove")) {
        }
        if (!starts_with(line, "bestmove") || words_of(line).size() < 2)
            break;
        moves.push_back(words_of(line)[1]);
    }
    return moves;
}

std::vector<std::vector<std::string>> games_at(const std::string& options, int games)
{
    EngineChild engine;
    std::vector<std::vector<std::string>> played;
    if (!start_engine(engine))
        return played;
    send_line(engine, "uci");
    for (const std::string& option : lines_of(options))
        send_line(engine, option);
    for (int game = 0; game < games; game++) {
        send_line(engine, "ucinewgame");
        played.push_back(self_play(engine, 16));
    }
    send_line(engine, "quit");
    stop_engine(engine);
    return played;
}

TEST(Strength, AWeakLevelWithAFixedSeedReplaysItsGames)
{
    init_tables();
    const std::string level = "setoption name Skill Level value 2\n";
    const auto seeded = games_at(level + "setoption name Skill Seed value 1234\n", 2);
    ASSERT_EQ(seeded.size(), 2u);
    ASSERT_EQ(seeded[0].size(), 16u);
    EXPECT_TRUE(all_legal(START_FEN, seeded[0]));
    // The next game of the session, and a game of another session.
    EXPECT_EQ(seeded[1], seeded[0]);
    EXPECT_EQ(games_at(level + "setoption name Skill Seed value 1234\n", 1)[0], seeded[0]);
    // The seed and the level are what chose the moves.
    EXPECT_NE(games_at(level + "setoption name Skill Seed value 99\n", 1)[0], seeded[0]);
    EXPECT_NE(games_at("setoption name Skill Seed value 1234\n", 1)[0], seeded[0]);
    // With no seed set, each game draws afresh.
    const auto fresh = games_at(level, 2);
    ASSERT_EQ(fresh.size(), 2u);
    EXPECT_NE(fresh[0], fresh[1]);
}

// Each level plays both sides of a game's first moves on a clock of 1 s and
// 10 ms a move, the clock kept as a GUI keeps it: every move is legal, comes
// before the flag falls, and comes with its own line as the last info.
TEST(Strength, EveryLevelPlaysLegalMovesInTimeOnAShortClock)
{
    init_tables();
    constexpr long START_MS = 1000;
    constexpr long INCREMENT_MS = 10;
    constexpr int PLIES = 10;
    for (int level = WEAKEST_LEVEL; level <= FULL_STRENGTH_LEVEL; level++) {
        EngineChild engine;
        ASSERT_TRUE(start_engine(engine));
        send_line(engine, "uci");
        send_line(engine, "setoption name Skill Level value " + std::to_string(level));
        send_line(engine, "ucinewgame");
        long clock[2] = {START_MS, START_MS};
        std::vector<std::string> moves;
        for (int ply = 0; ply < PLIES; ply++) {
            std::string position = "position startpos moves";
            for (const std::string& move : moves)
                position += " " + move;
            send_line(engine, position);
            send_line(engine, "go wtime " + std::to_string(clock[0]) + " btime " + std::to_string(clock[1]) +
                                  " winc 10 binc 10");
            const auto start = std::chrono::steady_clock::now();
            std::string line, last_info;
            while (read_line(engine, line, 5000) && !starts_with(line, "bestmove"))
                if (starts_with(line, "info depth"))
                    last_info = line;
            const long spent = ms_since(start);
            ASSERT_TRUE(starts_with(line, "bestmove")) << "level " << level << " ply " << ply;
            const std::string move = words_of(line)[1];
            EXPECT_LT(spent, clock[ply % 2]) << "level " << level << " ply " << ply;
            clock[ply % 2] += INCREMENT_MS - spent;
            const std::vector<std::string> pv = words_after(last_info, "pv");
            ASSERT_FALSE(pv.empty()) << "level " << level << ": " << last_info;
            EXPECT_EQ(pv[0], move) << "level " << level << ": " << last_info;
            EXPECT_TRUE(words_after(last_info, "multipv").empty()) << last_info;
            moves.push_back(move);
            ASSERT_TRUE(all_legal(START_FEN, moves)) << "level " << level << " ply " << ply << ": " << move;
        }
        send_line(engine, "quit");
        EXPECT_EQ(stop_engine(engine), 0);
    }
}

// The move mates: the side to move after it has none and is in check.
bool mates(const char* fen, const std::string& move)
{
    return all_legal(fen, {move}) && legal_move_count() == 0 && side_in_check(side_to_move);
}

// The weakest level never passes over a mate in one it has found.
TEST(Strength, TheWeakestLevelMatesInOne)
{
    init_tables();
    const char* mates_in_one[] = {
        "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1",
        "r1bqkbnr/pppp1ppp/2n5/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
        "rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq - 0 2",
        "7k/4Q3/6K1/8/8/8/8/8 w - - 0 1",
        "3r2k1/8/8/8/8/8/5PPP/6K1 b - - 0 1",
    };
    for (const char* fen : mates_in_one) {
        for (int seed = 1; seed <= 4; seed++) {
            EngineRun run = run_engine_with(
                "uci\nsetoption name Skill Level value 0\nsetoption name Skill Seed "
                "value " +
                std::to_string(seed) + "\nposition fen " + fen + "\ngo wtime 1000 btime 1000\n");
            std::vector<std::string> answers = lines_starting(run.output, "bestmove");
            ASSERT_EQ(answers.size(), 1u) << fen;
            EXPECT_TRUE(mates(fen, words_of(answers[0])[1])) << fen << " seed " << seed << ": " << answers[0];
        }
    }
}

// With two legal moves, each level's last pass of an iteration has one
// move left: its line still gets that move's own score, not the score that
// ends the deepening on a single legal move, and the move shown is played.
TEST(Strength, AFewLegalMovesKeepTheirOwnScores)
{
    // Black in check, with Kd8 and Be7 (a game at level 3).
    const std::string two_moves =
        "position startpos moves c2c4 b8c6 b1c3 d7d6 d2d4 e7e5 d4e5 c6e5 g1f3 c8d7 d1b3 d8b8 b3c2 g8f6 g2g3 "
        "e5c4 "
        "f1g2 h7h6 b2b3 c4e5 c1b2 h8g8 a1d1 g7g6 f3e5 d6e5 c3e4 f6e4 c2e4 g8h8 d1d7 e8d7 e1g1 g6g5 g2h3 d7e8 "
        "e4e5\n";
    for (int level = WEAKEST_LEVEL; level < FULL_STRENGTH_LEVEL; level++) {
        EngineRun run = run_engine_with("uci\nsetoption name Skill Level value " + std::to_string(level) +
                                        "\n" + two_moves + "go wtime 30000 btime 30000\n");
        for (const std::string& info : lines_starting(run.output, "info depth")) {
            const std::vector<std::string> score = words_after(info, "score");
            ASSERT_EQ(score.size() >= 2 ? score[0] : "", "cp") << info;
            EXPECT_LT(std::abs(std::stoi(score[1])), 2000) << "level " << level << ": " << info;
        }
    }
}

// The nodes a search of the position counted, which tell the level.
std::string nodes_at(const std::string& options)
{
    EngineRun run = run_engine_with(
        "uci\n" + options + "setoption name Skill Seed value 5\nposition startpos\ngo nodes 1000000\n");
    const std::vector<std::string> infos = lines_starting(run.output, "info depth");
    return infos.empty()
               ? ""
               : words_after(infos.back(), "nodes")[0] + " " + lines_starting(run.output, "bestmove")[0];
}

TEST(Strength, UciEloPicksTheNearestLevel)
{
    // No level's rating is nearer to the rating asked for than the level
    // picked, and a level's own rating picks it.
    constexpr int STEP = 7;
    for (int elo = WEAKEST_RATING - 500; elo <= HIGHEST_RATING + 500; elo += STEP) {
        const int picked = level_for_elo(elo);
        ASSERT_GE(picked, WEAKEST_LEVEL);
        ASSERT_LE(picked, FULL_STRENGTH_LEVEL);
        for (int level = WEAKEST_LEVEL; level <= FULL_STRENGTH_LEVEL; level++)
            EXPECT_LE(std::abs(LEVEL_RATINGS[picked] - elo), std::abs(LEVEL_RATINGS[level] - elo))
                << elo << " picked level " << picked << " over " << level;
    }
    for (int level = WEAKEST_LEVEL; level <= FULL_STRENGTH_LEVEL; level++)
        EXPECT_EQ(LEVEL_RATINGS[level_for_elo(LEVEL_RATINGS[level])], LEVEL_RATINGS[level]);

    // In the engine: UCI_Elo plays as the level it picks, and only with
    // UCI_LimitStrength set; Skill Level then has no say.
    const std::string level_5 = nodes_at("setoption name Skill Level value 5\n");
    const std::string elo_of_5 =
        "setoption name UCI_Elo value " + std::to_string(LEVEL_RATINGS[5] + 1) + "\n";
    EXPECT_EQ(nodes_at("setoption name Skill Level value 11\nsetoption name UCI_LimitStrength value true\n" +
                       elo_of_5),
              level_5);
    EXPECT_EQ(nodes_at(elo_of_5), nodes_at(""));
    EXPECT_NE(level_5, nodes_at(""));
}

// Protocol 2 plays its level too, and the last thinking line it shows is
// the line of the move it plays.
TEST(Strength, Protocol2ShowsTheLineOfTheMoveDrawn)
{
    init_tables();
    std::set<std::string> played;
    for (int seed = 1; seed <= 8; seed++) {
        EngineRun run = run_engine_with("xboard\nprotover 2\noption Skill Level=1\noption Skill Seed=" +
                                        std::to_string(seed) + "\nnew\nst 30\ne2e4\n");
        std::vector<std::string> lines = lines_of(run.output);
        std::string last_thinking, move;
        for (const std::string& line : lines) {
            if (is_report_line(line))
                last_thinking = line;
            if (starts_with(line, "move "))
                move = words_of(line)[1];
        }
        ASSERT_FALSE(move.empty()) << run.output;
        EXPECT_TRUE(all_legal(START_FEN, {"e2e4", move}));
        const std::vector<std::string> words = words_of(last_thinking);
        ASSERT_GE(words.size(), 5u) << last_thinking;
        EXPECT_EQ(words[4], move) << last_thinking;
        played.insert(move);
    }
    // The seed chose among several.
    EXPECT_GT(played.size(), 1u);
}

}  // namespace
