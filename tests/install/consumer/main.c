/* A program outside the project that uses the installed library. Given a locale name, it also
 * opens that locale from the libraries the installed registry names, with nothing configured. */
#include <qxw32.h>
#include <stdio.h>
#include <string.h>

static int OpenNamedLocale(const char* name) {
  HLOCALE h = NULL;
  QXLocaleDetails details;
  int32_t status = QX_OpenLocale(&h, QXC_ALL, name);
  if (status != QXERR_OK) {
    fprintf(stderr, "cannot open locale %s: status 0x%X\n", name, (unsigned)status);
    return 1;
  }
  memset(&details, 0, sizeof details);
  status = QX_GetHlocaleInfo(h, &details);
  if (status == QXERR_OK) printf("opened %.32s, a before b: %d\n", details.name, QXN_StrCollate(h, "a", "b") < 0);
  QX_CloseLocale(&h);
  return status == QXERR_OK ? 0 : 1;
}

int main(int argc, char** argv) {
  char name[QX_LOCALE_NAME_SIZE] = {0};
  char message[128] = {0};
  const unsigned char* version;
  int failed = 0;
  if (_QX_InitClient(1, 1, 1) != QXERR_OK) return 1;
  version = _QX_GetAPIVersion();
  if (version[0] != QXW32_VERSION_MAJOR || version[1] != QXW32_VERSION_MINOR || version[2] != QXW32_VERSION_PATCH) {
    fprintf(stderr, "the library is %u.%u.%u, the headers %d.%d.%d\n", version[0], version[1], version[2],
            QXW32_VERSION_MAJOR, QXW32_VERSION_MINOR, QXW32_VERSION_PATCH);
    return 1;
  }
  if (QX_GetLocaleNameFromLDID(name, 1) != QXERR_OK) return 1;
  printf("qxw32 %u.%u.%u %s", version[0], version[1], version[2], name);
  /* The English message module sits beside the library, where an install puts it. */
  if (QX_InitErrorMessages(0x0409) == QXERR_OK &&
      QX_GetErrorMessage(QXERR_LOCALE_NOT_FOUND, message, sizeof(message)) > 0) {
    printf(": %s", message);
  }
  printf("\n");
  QX_UnInitErrorMessages();
  if (argc > 1) failed = OpenNamedLocale(argv[1]);
  return QX_Exit() == 0 && !failed ? 0 : 1;
}
