// The front-ends a session can switch to from the protocol it starts in.
#pragma once

// UCI, after a first line "uci", which it answers; returns the exit status.
int run_uci();

// xboard protocol 2 (or later), after "protover N"; returns the exit
// status.
int run_xboard2(int version);
