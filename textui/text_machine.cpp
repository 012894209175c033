/*
 * Resets the shared record by whole assignment, closing handles before they are lost.
 */
#include "textui/text_machine.h"

#include <unistd.h>

TextMachine textMachine;

void ResetTextMachine() {
  for (const RfileSlot& s : textMachine.files)
    if (s.open) ::close(s.handle);
  // Saved because the assignment nulls it.
  void (*watch)(const char*) = textMachine.diagnosticWatch;
  textMachine = TextMachine{};
  textMachine.diagnosticWatch = watch;
}
