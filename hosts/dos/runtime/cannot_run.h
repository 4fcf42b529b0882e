// The exit code of a DOS program this PC cannot run (no 386, too little
// memory): the start-up code and the C++ code share it.
#pragma once
#define DOS_EXIT_CANNOT_RUN 250
