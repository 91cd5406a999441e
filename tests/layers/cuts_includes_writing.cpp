// Must not compile: the cuts see no job above them. The test that builds this file passes
// only when the compiler cannot find the header.
#include "split/writing/part_writer.h"
