// Must not compile: the values see no layer above them. The test that builds this file passes
// only when the compiler cannot find the header.
#include "split/job/split_job.h"
