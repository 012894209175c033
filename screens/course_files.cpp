#include "screens/course_files.h"

#include "core/game.h"
#include "core/data_files.h"
#include "textui/rfile.h"

uint8_t messageRecord[kMessageBytes];
uint8_t descriptionRecord[kDescriptionBytes];

void OpenCourseFiles() {
  rfile('o', kMessageFile, messageRecord, kMessageBytes, DataFileName("MESDATA.RND"));
  rfile('o', kDescriptionFile, descriptionRecord, kDescriptionBytes, DataFileName("DESCRIP.RND"));
  game.courseFilesOpen = true;
}

void CloseCourseFiles() {
  if (!game.courseFilesOpen) return;
  rfile('c', kMessageFile);
  rfile('c', kDescriptionFile);
  game.courseFilesOpen = false;
}
