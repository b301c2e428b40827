/*
 * Runs the game and exits with 1 when its code is negative, else with 0.
 */
#include "game/zav.h"

int main() {
  const int code = ZAVMain();
  return code < 0 ? 1 : 0;
}
