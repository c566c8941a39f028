/* qxw32 — error messages: the text of a status code, from the message module of a language. */
#ifndef QXW32_MESSAGES_H
#define QXW32_MESSAGES_H

#include "base.h"

QXW32_BEGIN_DECLS

/* A message module is a shared object named "QXW32" + three upper-case hexadecimal digits of
 * the primary language (languageId & 0x3FF) + ".so": QXW32009.so for English, QXW32007.so for
 * German. It is found along the library's file search (QX_GetFilePath). Its messages are the one
 * function it exports under QX_MESSAGE_LOOKUP_SYMBOL, which answers the message of a status as
 * zero-terminated UTF-8 text that lives as long as the module, or null when it has none. The
 * library reads nothing else from the module. */
#define QX_MESSAGE_LOOKUP_SYMBOL "QXMSG_LoadString"
typedef const char* (QXAPI* QXMessageLookupFn)(unsigned int status);

/* Loads the message module of the language, unloading one loaded before. QXERR_OK when a module
 * is loaded afterwards, else QXERR_MESSAGES_NOT_FOUND (none on the search, or it does not load
 * or lacks the lookup function). */
QXW32_API int32_t QXAPI QX_InitErrorMessages(unsigned short languageId);
/* Copies the message of status into buffer: at most bufferSize - 1 bytes, cut before a UTF-8
 * sequence that does not fit, and a terminating zero. Answers the bytes copied; 0, with an
 * empty text in a buffer of at least one byte, when no module is loaded or the module has no
 * message for status. */
QXW32_API int QXAPI QX_GetErrorMessage(unsigned int status, char* buffer, unsigned short bufferSize);
/* Unloads the message module. */
QXW32_API void QXAPI QX_UnInitErrorMessages(void);

QXW32_END_DECLS

#endif /* QXW32_MESSAGES_H */
