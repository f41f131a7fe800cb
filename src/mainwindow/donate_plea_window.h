#pragma once
// The donation sheet: the letter with its signature, the donate button that opens the donation page,
// the "I've Donated!" box and Cancel. Shown over the main window; a new sheet, with the box unticked,
// each time it is shown after it was closed.

#include "platform/window.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;

class DonatePleaW : public platform::Window {
    Q_OBJECT
public:
    // The sheet that is open, or a new one.
    static DonatePleaW* instance();

    QPushButton* PushButton1 = nullptr; // Cancel
    QWidget* Canvas1 = nullptr;         // the donate button
    QLabel* Label1 = nullptr;           // the letter
    QWidget* Canvas2 = nullptr;         // the signature, inside the letter
    QCheckBox* CheckBox1 = nullptr;     // "I've Donated!"

    void PushButton1_Action();
    bool Canvas1_MouseDown();
    // Runs on every change of the box: the one-time notice, the three keys, then "Thank you!".
    void CheckBox1_Action();

protected:
    DonatePleaW();
    // Stores when the sheet was last answered, however it closes.
    bool onCancelClose(bool appQuitting) override;

    friend class platform::Window;

private:
    void _CreateControls0();
};
