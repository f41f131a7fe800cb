#pragma once
// The program's one menu bar, built in code on first use and shared by the application and every
// window: File, Edit, Actions, Help and Window. Texts come from the message catalogue, looked up once
// when the bar is built.

#include "platform/menu.h"

class MenuBar1 : public platform::MenuBar {
public:
    // The single bar, made on the first call; it lives to the end of the run.
    static MenuBar1* instance();
    // Builds a bar; the program uses instance(), tests may build their own.
    MenuBar1();

private:
    void Untitled0(); // File
    void Untitled1(); // Edit
    void Untitled2(); // Actions
    void Untitled3(); // Help
    void Untitled4(); // Window

    platform::MenuItem* addMenu(const QString& name, const QString& text);
};
