/* A program outside the project that uses the installed library. */
#include <qxw32.h>
#include <stdio.h>

int main(void) {
  char name[QX_LOCALE_NAME_SIZE] = {0};
  char message[128] = {0};
  const unsigned char* version;
  if (_QX_InitClient(1, 1, 1) != QXERR_OK) return 1;
  version = _QX_GetAPIVersion();
  if (QX_GetLocaleNameFromLDID(name, 1) != QXERR_OK) return 1;
  printf("qxw32 %u.%u.%u %s", version[0], version[1], version[2], name);
  /* The English message module sits beside the library, where an install puts it. */
  if (QX_InitErrorMessages(0x0409) == QXERR_OK &&
      QX_GetErrorMessage(QXERR_LOCALE_NOT_FOUND, message, sizeof(message)) > 0) {
    printf(": %s", message);
  }
  printf("\n");
  QX_UnInitErrorMessages();
  return QX_Exit() == 0 ? 0 : 1;
}
