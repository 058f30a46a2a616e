// Built on its own without the sanitizers' or the fuzzer's instrumentation
// (see CMakeLists.txt): the step-by-step form is the oracle, not the code
// under test, and compares every segment with every other; instrumented, it
// took a third of the harness's time.
#include "sortpolys_oracle.h"

#include "plane/chain_reference.h"

void oracleSortPolys(double scale, std::int32_t count, SegXY *segs, SegXY *work)
{
    reference::SortPolys(scale, count, segs, work);
}
