// Recorded sessions, for reproducing what a player saw: every key the game took, in
// the replay runner's notation, and a copy of the game directory's files as they were
// when the session started, so that zlatovrat-replay run on that copy shows the same
// screens.
#pragma once
#include <string>
#include <vector>

// Where the starting files of a recording go: FILE.start beside it.
std::string RecordingStartDir(const std::string& file);

// A recording goes to new files only: false, with the reason, when FILE or FILE.start
// is already there. Touches nothing.
bool RecordingTargetsFree(const std::string& file, std::string& error);

// Starts recording into file: creates the key file and the start directory, both new
// and private to the player, and copies into the directory those of the listed files
// that the current directory holds as regular files. False, with the reason, when
// anything of that fails; what it had made is removed again.
bool StartRecording(const std::string& file, const std::vector<std::string>& files,
                    std::string& error);

// Hooks the recording to the installed front end (after TerminalInstall): from then on
// each key the game reads or ends a timed wait with is written to the file at once;
// keys thrown away unread are left out, as the replay never sees them. At the program's
// end the recording is ended and the player told where it is, or why it is incomplete.
void AttachRecording();

// Ends the recording (closes the key file): false, with the reason, when a write to it
// or its closing failed, so that it lacks keys. Ending it again does nothing.
bool EndRecording(std::string& error);

// A word as the shell reads it back: unchanged when it holds only characters the shell
// leaves alone, else in single quotes.
std::string ShellQuoted(const std::string& word);
