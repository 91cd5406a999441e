// Must not compile: the split job sees no layer above it. The test that builds this file passes
// only when the compiler cannot find the header.
#include "app/toolkit.h"
