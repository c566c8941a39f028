/* A program outside the project that uses the installed library. */
#include <qxw32.h>
#include <stdio.h>

int main(void) {
  char name[QX_LOCALE_NAME_SIZE] = {0};
  const unsigned char* version;
  if (_QX_InitClient(1, 1, 1) != QXERR_OK) return 1;
  version = _QX_GetAPIVersion();
  if (QX_GetLocaleNameFromLDID(name, 1) != QXERR_OK) return 1;
  printf("qxw32 %u.%u.%u %s\n", version[0], version[1], version[2], name);
  return QX_Exit() == 0 ? 0 : 1;
}
