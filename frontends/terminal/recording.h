// Recorded sessions, for reproducing what a player saw: every key the game took, in
// the replay runner's notation, and a copy of the game directory's files as they were
// when the session started, so that zlatovrat-replay run on that copy shows the same
// screens.
#pragma once
#include <string>
#include <vector>

// Where the starting files of a recording go: FILE.start beside it.
std::string RecordingStartDir(const std::string& file);

// Starts recording into file: copies those of the listed files that the current
// directory holds into the start directory (made afresh: files of the list that are
// not there are removed from it, nothing else is touched) and creates the key file.
// False, with the reason, when either cannot be written.
bool StartRecording(const std::string& file, const std::vector<std::string>& files, std::string& error);

// Hooks the recording to the installed front end (after TerminalInstall): from then on
// each key the game reads or ends a timed wait with is written to the file at once;
// keys thrown away unread are left out, as the replay never sees them.
void AttachRecording();
