/*
 * Hands the command line to lum::Main and returns its exit code.
 */
#include "app/launch.h"

int main(int argc, char** argv) {
  return lum::Main(argc, argv);
}
