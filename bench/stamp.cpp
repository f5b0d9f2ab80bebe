// Stands between the program and DOSBox in the benchmark: runs the program
// LOFTEX_BENCH_DOSBOX names with this one's arguments and writes the
// monotonic clock, in nanoseconds, when it started it and when it ended, to
// the file LOFTEX_BENCH_STAMP. A run's wall time less that interval is the
// program's own part of it. Linked statically and kept small, so that the
// interval holds little besides DOSBox.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/wait.h>
#include <unistd.h>

namespace {

long long now_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

} // namespace

int main(int, char** argv) {
    const char* program = std::getenv("LOFTEX_BENCH_DOSBOX");
    const char* stamp = std::getenv("LOFTEX_BENCH_STAMP");
    if (!program || !stamp) return 127;
    long long start = now_ns();
    pid_t child = fork();
    if (child < 0) return 127;
    if (child == 0) {
        argv[0] = const_cast<char*>(program);
        execv(program, argv);
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return 127;
    long long end = now_ns();
    if (FILE* out = std::fopen(stamp, "w")) {
        std::fprintf(out, "%lld %lld\n", start, end);
        std::fclose(out);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
