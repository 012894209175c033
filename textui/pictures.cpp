#include "textui/pictures.h"

#include <new>

#include "core/cp866.h"
#include "textui/menus.h"
#include "textui/pc.h"
#include "textui/rfile.h"
#include "textui/screen.h"

void cgablit(const uint8_t* image) { CgaWrite(image); }

void showpic(const char* name, int messageColour) {
  clrscr(-1);
  uint8_t* buffer = new (std::nothrow) uint8_t[kPictureBytes]();
  if (!buffer) {
    clrscr(-1);
    curset(1, 1);
    putsa("    Увы!! Не хватает памяти "_cp, messageColour);
    DosExit(1);
  }
  // A missing or short file leaves the buffer as allocated (blank): the record-file
  // layer has reported it on the text screen, and the wait still runs.
  rfile('o', 4, buffer, kPictureBytes, name);
  rfile('g', 4, 1);
  rfile('c', 4);
  BiosSetVideoMode(4);
  cgablit(buffer + 7);
  waitsecs(15);
  delete[] buffer;
  BiosSetVideoMode(3);
}
