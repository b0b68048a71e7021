// Linked into every libFuzzer target: "--help" and "-h", which libFuzzer
// would pass over with a warning before fuzzing (and writing into the home),
// print how the target is used instead.
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    for (int i = 1; i < *argc; ++i) {
        const char* argument = (*argv)[i];
        if (std::strcmp(argument, "--help") != 0 && std::strcmp(argument, "-h") != 0) continue;
        std::printf("usage: %s [-runs=N] [-max_total_time=S] [LIBFUZZER FLAGS] [CORPUS FOLDER...]\n"
                    "Fuzzes the target, starting from the corpus folders (the first one collects\n"
                    "new inputs); -runs=0 runs every seed once. -help=1 lists libFuzzer's flags.\n",
                    (*argv)[0]);
        std::exit(0);
    }
    return 0;
}
