// A course that the terminal takes with it (the window closed, the program told to
// end, Ctrl-C) is saved first, as if every player still in it had left with saving,
// so that it is found under "Вызов сохраненной игры". What is saved is the course as
// the week menu last showed it: a week change or a trade under way is only half done
// and starts again after the restore.
//
// A front end that cannot act when it is taken away (a browser page that is closed)
// keeps instead what such a save needs, as a hang-up image written with the files at
// every wait, and makes the save from it at its next start.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/records.h"

// The course as a save would now store it; at the start of every course and at every
// showing of the week menu.
void NoteResumePoint();

// Saves the course for each player still in it whose course has not gone into the
// catalogue yet, the first player first (so that two saves of one week are restored
// as a pair); does nothing outside a course. It asks nothing and waits for no key; a
// player whose file finds no room goes without.
void SaveCourseOnHangup();

// The hang-up image: a tag, the players of the course and what they have done with
// it, then the resume point's market, both player records and the parameters.
inline constexpr std::size_t kHangupHeaderBytes = 12;
inline constexpr std::size_t kHangupImageBytes =
    kHangupHeaderBytes + kGameStateBytes + 2 * kPlayerRecordBytes + kSessionParamsBytes;

// What SaveCourseOnHangup would save now; empty when it would save nothing (no course,
// or every player in it has left).
std::vector<uint8_t> HangupImage();

// Makes the save of SaveCourseOnHangup from an image that HangupImage made, into the
// files of the current directory, and leaves the game state as it found it. An image
// of the wrong size or tag is ignored; false then.
bool SaveCourseFromHangupImage(const uint8_t* bytes, std::size_t size);
