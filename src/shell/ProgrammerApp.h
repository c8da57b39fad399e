#pragma once

// The application object: runs the main window modally; the program ends when it closes.
class ProgrammerApp {
public:
    int InitInstance();
};
