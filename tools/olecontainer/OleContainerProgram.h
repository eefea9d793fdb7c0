#pragma once

// tarvequillo-olecontainer's command line and its wait for the object: the
// thread's message queue and the input are watched together; the end of
// input ends an edit that sends nothing.
#include <ostream>
#include <string>
#include <vector>

// Exit codes.
constexpr int kContainerWrote = 0;
constexpr int kContainerFailed = 1;
constexpr int kContainerUsage = 2;
constexpr int kContainerNothingWritten = 3;

int runOleContainer(const std::vector<std::string> &args, int inputFd, std::ostream &out, std::ostream &err);
