#include "game/zav.h"
#include "platform/window/system.h"

int main(int, char** argv) {
  win::UseHugePages(argv);
  const int code = ZAVMain();
  return code < 0 ? 1 : 0;
}
