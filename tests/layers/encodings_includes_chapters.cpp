// Must not compile: the encodings see no job above them. The test that builds this file passes
// only when the compiler cannot find the header.
#include "split/chapters/chapter_choice.h"
