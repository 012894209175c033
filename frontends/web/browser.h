// The browser front end: the page (page/page.js) draws the text screen and the
// pictures, delivers keys and keeps the game directory in the browser's storage. The
// game's blocking waits sleep on the browser's clock (Asyncify), so the page stays
// live while the game waits.
#pragma once
#include <string>

// Where the game plays in the browser's file system, and where the data files served
// with the page are.
inline constexpr const char* kWebGameDir = "/zlatovrat";
inline constexpr const char* kWebDataDir = "/data";

// Loads the game directory from the browser's storage, fills in the data files and
// makes it the current directory; false, with the reason, when that cannot be done.
bool WebEnterGameDir(std::string& error);
// Installs the page as the front end.
void WebInstall();
// Shows the last screen, writes the files back and tells the page that the game
// ended; the page then stays as it is.
[[noreturn]] void WebExit(int code);
