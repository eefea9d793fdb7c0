/*
 * Passes the command line to runTarvequillo and returns its exit code.
 */
#include "app/shell/ApplicationMain.h"

int main(int argc, char **argv)
{
    return runTarvequillo(argc, argv);
}
