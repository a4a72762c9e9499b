#pragma once

#include <string>

namespace pel {

// The crash report: a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT) on any thread writes a text file "Clash_YYYY_MM_DD_hh_mm_ss.dmp"
// (local time) into the report folder, naming the signal, the thread and
// a backtrace, then ends the process through the signal's default action.
// Nothing else is torn down after a fault: the orderly shutdown is only
// for ordinary exceptions.

// Installs the handlers; `folder` is where reports go (the executable's
// folder when empty). Safe to call again; the last folder wins.
void InstallCrashHandler(const std::string& folder);
// Gives the calling thread its own signal stack, so a stack overflow on it
// can still be reported. The game thread calls it when it starts.
void PrepareCrashStackForThread();

// The report's file name for a local time (year, month 1-12, ...).
std::string CrashReportFileName(int year, int month, int day, int hour, int minute, int second);

} // namespace pel
