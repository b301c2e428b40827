#include "game/zav.h"

int main(int, char**) {
  const int code = ZAVMain();
  return code < 0 ? 1 : 0;
}
