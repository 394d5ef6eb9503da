# Labels and resources of the tests, read by ctest after the tests found in
# ostrel_tests are defined (CMakeLists.txt adds this file to them).
#
# "deterministic": the test's outcome follows from its input alone; these
# run in parallel. "timed": the test plays or measures on the real clock
# (a bound on the time something takes, a sleep that lets a search run, a
# game on a clock), so that a loaded machine could change its outcome;
# these run alone (RUN_SERIAL). A test that starts threads of its own
# declares how many processors it keeps busy.
#
# A new test is deterministic unless its name matches a pattern below.
set(ostrel_timed_tests
  "^ClockRelay\\."
  "^Flush\\.EachReportLineArrivesWhenItIsWritten$"
  "^Games\\."
  "^Strength\\.EveryLevelPlaysLegalMovesInTimeOnAShortClock$"
  "^Uci\\.MovetimeIsTheBudget$"
  "^UciSession\\."
  "^UciAnalysis\\.ASingleLegalMoveIsSearchedToTheUsersLimit$"
  "^Engine2\\.(FixedTimeIsKept|MoveNowEndsALongSearch|EachMoveNowEndsTheSearchItFollows|QuitEndsALongSearch|EndOfInputDuringAMoveOnTheClockLeavesAtOnce|StatusDoesNotStopTheAnalysis|HardPondersOnTheExpectedReplyAndAHitGoesOnOnTheClock|AMissStopsThePonderSearchAndTheEngineSearchesAnew|APonderSearchThatEndedByItselfAnswersTheReplyAtOnce|QuitDuringAPonderSearchLeavesAtOnce)$"
  "^Xboard2\\.(EndOfInputEndsAMoveOnTheClock|LinesThatChangeTheGameStopThePonderSearch)$"
  "^Protocol1Limits\\."
  "^Threads/ThreadedUci\\.IsreadyIsAnsweredAndStopGivesOneBestmove/"
  "^Threads/ThreadedXboard2\\.QuitEndsALongSearch/"
  "^ThreadMemory\\.TheMostThreadsFitInLittleMemory$")

# Tests that search on several threads, and the threads they use: the
# parameter of the Threads/ suites, or the number given here.
set(ostrel_threaded_tests
  "^ThreadedSearch\\.SharedTableNeverBelievesATornEntry$=4"
  "^ThreadMemory\\.=4")

foreach(test IN LISTS ostrel_tests_TESTS)
  set(label deterministic)
  foreach(pattern IN LISTS ostrel_timed_tests)
    if(test MATCHES "${pattern}")
      set(label timed)
    endif()
  endforeach()
  set(processors 1)
  if(test MATCHES "^Threads/.*/([0-9]+)$")
    set(processors ${CMAKE_MATCH_1})
  endif()
  foreach(entry IN LISTS ostrel_threaded_tests)
    string(REGEX REPLACE "=[0-9]+$" "" pattern "${entry}")
    string(REGEX REPLACE "^.*=" "" count "${entry}")
    if(test MATCHES "${pattern}")
      set(processors ${count})
    endif()
  endforeach()
  set_tests_properties("${test}" PROPERTIES LABELS ${label} PROCESSORS ${processors})
  if(label STREQUAL "timed")
    set_tests_properties("${test}" PROPERTIES RUN_SERIAL TRUE)
  endif()
endforeach()
