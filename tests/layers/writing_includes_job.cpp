// Must not compile: the writers see no job above them. The test that builds this file passes
// only when the compiler cannot find the header.
#include "split/job/split_result.h"
