// MESDATA.RND and DESCRIP.RND through the financial journal, paged, and every company
// description, over the news of a course as a saved course holds it. The input: two
// bytes of MESDATA.RND's length, then that file, then DESCRIP.RND, then the course.
#include <algorithm>
#include <vector>

#include "core/game.h"
#include "core/records.h"
#include "fuzz/fuzz_support.h"
#include "players/saved_games.h"
#include "screens/course_files.h"
#include "screens/descriptions.h"
#include "screens/journal.h"
#include "textui/keys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t* end = data + size;
  const size_t messages = std::min<size_t>(data[0] | data[1] << 8, size - 2);
  const uint8_t* mes = data + 2;
  const uint8_t* rest = mes + messages;
  const size_t descriptions = std::min<size_t>(static_cast<size_t>(end - rest), 15 * 750);
  const uint8_t* course = rest + descriptions;
  std::vector<uint8_t> saved = FuzzTake(course, end, kSaveFileBytes);
  const uint16_t pgDn = ExtendedKey(kScanPgDn), pgUp = ExtendedKey(kScanPgUp);
  FuzzInstall({pgUp, pgDn, 'x', pgUp, pgUp, 'x', pgDn, pgDn, 'x', pgDn, 'x'},
              {{"MESDATA.RND", mes, messages}, {"DESCRIP.RND", rest, descriptions}});
  DecodeSavedCourse(saved.data(), 0);
  if (setjmp(fuzzEnd) == 0) {
    OpenCourseFiles();
    ShowJournal();
    for (int s = 1; s <= 15; ++s) ShowDescription(s);
  }
  CloseCourseFiles();
  return 0;
}
