// Whether the fonts in use (the pinned set, or the machine's) have a family of
// a given name: a row that needs a face, or whose look a face changes, asks.
#pragma once

#include <cstring>
#include <string>
#include <strings.h>

#include "platform/gdi/WinGdi.h"

inline bool FaceIsInstalled(const char* face) {
  LOGFONTA asked{};
  std::strncpy(asked.lfFaceName, face, LF_FACESIZE - 1);
  HDC probe = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(probe, CreateFontIndirectA(&asked));
  char name[LF_FACESIZE] = {};
  GetTextFaceA(probe, LF_FACESIZE, name);
  DeleteObject(SelectObject(probe, old));
  DeleteDC(probe);
  return strcasecmp(name, face) == 0;
}

// Where a colour emoji face is installed, U+FE0F after a character of text
// presentation (a heart) takes it to that face, so it no longer looks as the
// character alone; rows that hold a selector as drawing nothing drop that
// character there and keep the rest.
inline std::u16string WithoutColourSelected(std::u16string text, const std::u16string& selected) {
  if (!FaceIsInstalled("Noto Color Emoji")) return text;
  for (size_t at; (at = text.find(selected)) != std::u16string::npos;) text.erase(at, selected.size());
  return text;
}
