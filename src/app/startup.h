#pragma once
// The road from the program's entry to the first window.

class Velmo;

// Registers the file types, makes the application object with its menu bar and menu handlers, and
// makes the main window as the first window (its Open event waits for the application's).
Velmo* startVelmo();

// startVelmo(), then the application's Open event, the main window's, and the event loop until the
// application quits. An exception that escapes is logged and ends the program with status 1.
int runVelmo();
