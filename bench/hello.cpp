// The yardstick for start-up time: the smallest program the same compiler
// makes, linked statically.
#include <cstdio>

int main() {
    std::puts("hello");
}
