/*
 * Hands the command-line arguments to RunApplication; main itself falls through to return 0.
 */
#include "qt/application.h"

int main(int argc, char** argv) {
  quorvella::RunApplication(argc, argv);
}
