/*
 * Opens the message and description files together and closes them together; game.courseFilesOpen
 * is set in between, so that a repeated close does nothing.
 */
#include "screens/course_files.h"

#include "core/data_files.h"
#include "core/game.h"
#include "textui/rfile.h"

void OpenCourseFiles() {
  rfile('o', kMessageFile, game.messageRecord, sizeof game.messageRecord,
        DataFileName("MESDATA.RND").c_str());
  rfile('o', kDescriptionFile, game.descriptionRecord, sizeof game.descriptionRecord,
        DataFileName("DESCRIP.RND").c_str());
  game.courseFilesOpen = true;
}

void CloseCourseFiles() {
  if (!game.courseFilesOpen) return;
  rfile('c', kMessageFile);
  rfile('c', kDescriptionFile);
  game.courseFilesOpen = false;
}
