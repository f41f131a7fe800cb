#pragma once
// The help window: a short help text, three large links (support mail, the product's Twitter page,
// the product's web page), the donate button, six credit lines that are links too, and the copyright
// line. At most one exists; the application keeps it (Velmo::helpWindow) until it closes.

#include "platform/window.h"

#include <QDateTime>

#include <array>

class QGroupBox;
class QLabel;
class QWidget;
class LinkingStaticText;

class HelpWindow : public platform::Window {
    Q_OBJECT
public:
    QGroupBox* GroupBox1 = nullptr;
    QLabel* helpText = nullptr;
    LinkingStaticText* StaticText11 = nullptr;  // support mail
    LinkingStaticText* StaticText112 = nullptr; // Twitter
    LinkingStaticText* StaticText111 = nullptr; // product page
    QLabel* StaticText1 = nullptr;      // copyright
    QLabel* Label1 = nullptr;           // "Welcome to Velmo!"
    QGroupBox* GroupBox2 = nullptr;     // "Special Thanks to:"
    LinkingStaticText* credits[6] = {};         // Label2 ... Label2111111
    QWidget* Canvas1 = nullptr;         // the donate button

    // The product page's address for a moment and a system version: the maker's site, "/velmo/",
    // "support=" and the version folded into one number (12.11.0 gives 121100), "&date=" and the local
    // date and time "YYYY-MM-DD HH:MM:SS" with its blank percent-encoded.
    static QString productPageAddress(const QDateTime& when, const std::array<int, 3>& systemVersion);
    // The support mail address with its subject.
    static QString supportMailAddress();

    bool windowClose_Action();

protected:
    HelpWindow();
    void onOpen() override;
    void onEnableMenuItems() override;
    void onClose() override;

    friend class platform::Window;

private:
    void _CreateControls0();
};
