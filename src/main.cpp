#include "foundation/log.h"

int main(int argc, char** argv) {
  LOG_INIT << "ostrel starting";
  return 0;
}
