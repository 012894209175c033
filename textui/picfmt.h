// Number formatting with picture strings such as "$#,###,###.##".
#pragma once

// Formats value by the picture. With dest null the whole field is written at the
// cursor in the colour; otherwise its text without the leading blanks is copied to
// dest (at least 15 bytes) and nothing is written on the screen.
void picfmt(const char* picture, double value, char* dest, int colour);
