// Must not compile: the chapter rules see no job above them. The test that builds this file passes
// only when the compiler cannot find the header.
#include "split/cuts/rule_plan.h"
