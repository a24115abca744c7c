// Screen, key and pause routines used by both programs, acting on the
// current platform.  Rows and columns count from 1.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace platform {

void ClearScreen();                 // blank the screen in the current colours, cursor (1, 1)
void LocateCursor(int row, int column);  // the cursor stays invisible
void PrintText(std::string_view text);
void EndLine();
void PrintLineAt(int row, int column, std::string_view text);  // locate, print, end the line
void AdvanceZone();  // next 14-column print zone (1, 15, 29, 43, 57, 71); a line end if it does not fit

// LocateCursor(row, column); print "Any key ..." and end the line; wait for
// a key and discard that one key.
void AnyKeyPause(int row, int column);

bool KeyWaiting();
void WaitUntilKeyWaiting();
int ReadKey();
std::string ReadLine();  // platform line editor; the caller ends the line

// count short tones, each followed by a wait of 8 timer ticks.
void Beep(int count);

// Wait round(seconds * 18.20648193359375) ticks (ties to even); keys typed
// meanwhile neither end the pause nor are consumed.  Seconds outside 0 to
// 86400 are an invalid-operation fault.
void TimedPause(double seconds);

// A prompt: print its text, then "? ", read one typed line, end the line.
// Returns the typed line as it was typed.
std::string PromptLine(std::string_view text);

}  // namespace platform
