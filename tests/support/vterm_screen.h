// A real terminal emulator (libvterm) for checking the terminal writer: it is fed
// every byte the writer sends, and its cells are compared with the frame the writer
// was asked to show.
#pragma once
#include <string>
#include <vector>

#include "frontends/terminal/output.h"
#include "textui/pc.h"

struct VTerm;
struct VTermScreen;

class Vterm {
 public:
  Vterm(int rows, int cols);
  ~Vterm();
  Vterm(const Vterm&) = delete;
  Vterm& operator=(const Vterm&) = delete;

  void Feed(const std::string& bytes);
  // What the emulator answered to the queries it was fed (cursor position, device
  // attributes), for sending back to the program that asked; taken once.
  std::string Answers();
  // "" when the emulator shows `frame` as a terminal with `caps` should: the 80x25
  // screen at its place (glyphs, colours or, without colours, bold and reverse
  // video), the rest of the terminal blank in its default colours, and the cursor.
  // Otherwise the first difference.
  std::string Mismatch(const TermFrame& frame, const TermCaps& caps) const;

  bool cursorVisible = true;

 private:
  VTerm* vt_;
  VTermScreen* screen_;
  int rows_, cols_;
};

// Bytes a terminal without bce must never be sent: erasing outside the default
// colours. "" or what was found.
std::string EraseWithoutBce(const std::string& bytes);

// The text screen a replay printed (UTF-8 rows, hex attribute rows).
TextScreen ScreenFromReplay(const std::vector<std::string>& rows,
                            const std::vector<std::string>& attrs);

// The capability sets the writer supports, by name ("16 colours, bce", ...).
struct NamedCaps {
  std::string name;
  TermCaps caps;
};
std::vector<NamedCaps> WriterCapabilitySets();

// Shows the screens one after another through the writer on an emulator for each
// capability set, as a terminal would see a run; "" or the first difference.
std::string CheckScreensOnEmulator(const std::vector<TextScreen>& screens);
