// mbsdump FILE: prints a game-data file's root value as JSON.
#include <iostream>

#include "mbs/MbsDump.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return tools::runMbsDump(args, std::cout, std::cerr);
}
