#pragma once

// Asks every running process whose name is exactly name to quit, with one quit
// event each; nothing waits for them. A null or empty name does nothing. The
// running program itself is never asked, whatever its name.
void closeWindow(const char* name);
