/* qxw32 — the version of the library these headers describe. The build takes the project's
 * version from here, and the shared library's soname is libqxw32.so.QXW32_VERSION_MAJOR;
 * _QX_GetAPIVersion answers the same three numbers at run time. */
#ifndef QXW32_VERSION_H
#define QXW32_VERSION_H

#define QXW32_VERSION_MAJOR 1
#define QXW32_VERSION_MINOR 1
#define QXW32_VERSION_PATCH 1

#endif /* QXW32_VERSION_H */
