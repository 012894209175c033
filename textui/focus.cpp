#include "textui/focus.h"

#include "textui/text_machine.h"

namespace {

// More windows open at once than any screen stacks: the oldest is forgotten, so that
// windows a screen never closes cannot pile up.
constexpr std::size_t kMostWindows = 8;

void TopWindow() {
  textMachine.focus.window =
      textMachine.windows.empty() ? FocusWindow{} : textMachine.windows.back();
}

}  // namespace

const InputFocus& PcFocus() {
  InputFocus& f = textMachine.focus;
  // A field's characters move the cursor: it stands where the next one goes.
  if (f.field.row) f.fieldCursor = textMachine.screen.cursorCol + 1;
  return f;
}

void SetMenuHint(int row, int col, int width) { textMachine.menuHint = FocusSpan{row, col, width}; }

void FocusWindowOpened(int top, int left, int bottom, int right) {
  auto& w = textMachine.windows;
  if (w.size() == kMostWindows) w.erase(w.begin());
  w.push_back(FocusWindow{top, left, bottom, right});
  ++textMachine.focus.windows;
  TopWindow();
}

void FocusWindowClosed(int top, int left, int bottom, int right) {
  auto& w = textMachine.windows;
  for (auto i = w.size(); i-- > 0;) {
    const FocusWindow& x = w[i];
    if (x.top == top && x.left == left && x.bottom == bottom && x.right == right) {
      w.erase(w.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  TopWindow();
}
