// Benchmarks of the library's routines on seeded inputs of realistic size,
// each beside the step-by-step reference (or a peer) so ratios can be read
// from one run.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
