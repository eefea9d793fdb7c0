/*
 * Hands the arguments without argv[0] to runOleContainer and returns its exit code.
 */
#include "OleContainerProgram.h"

#include <iostream>
#include <unistd.h>

int main(int argc, char **argv)
{
    return runOleContainer(std::vector<std::string>(argv + 1, argv + argc), STDIN_FILENO, std::cout, std::cerr);
}
