// gdi32: bitmaps, the only graphics objects the module's dialogs use (a
// button's picture). windows.h includes this; the handle types are winuser.h's.
#pragma once

#include <windows.h>

// FALSE for a handle that is no live object.
WINGDIAPI BOOL WINAPI DeleteObject(HGDIOBJ object);
// A bitmap of the screen's format from its bits: one plane, 32 bits a
// pixel (blue, green, red, unused), rows top-down; NULL bits leave it black.
// NULL (ERROR_INVALID_PARAMETER) for a size below 1 or another format.
WINGDIAPI HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits);
typedef struct tagBITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
} BITMAP, *LPBITMAP;
// A bitmap fills a BITMAP: the bytes written, the size needed when buffer is
// NULL, 0 for a smaller buffer or a handle that is no live object.
WINGDIAPI int WINAPI GetObjectW(HGDIOBJ object, int size, LPVOID buffer);
inline int GetObject(HGDIOBJ object, int size, LPVOID buffer) { return GetObjectW(object, size, buffer); }
// Copies up to size bytes of the bitmap's pixels, rows top-down, each pixel
// blue, green, red and a 0 byte; returns the bytes copied (with bits NULL,
// the bytes there are).
WINGDIAPI LONG WINAPI GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits);
