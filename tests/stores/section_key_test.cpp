// Section keys split at their last "/", and the one form of a section name, as Samba tells sections
// apart.
#include "stores/section_key.h"

#include <gtest/gtest.h>

using namespace stores;

TEST(SectionKey, TheSectionEndsAtTheLastSlash)
{
    const struct {
        QString key;
        QString section;
        QString parameter;
    } cases[] = {
        {"GLOBAL/workgroup", "GLOBAL", "workgroup"},
        {"A/B/path", "A/B", "path"},             // the share "a/b"
        {"GLOBAL/X/path", "GLOBAL/X", "path"},   // the share "global/x", no [global] parameter
        {"a//b", "a/", "b"},
        {"A/", "A", ""},
        {"/x", "", "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        EXPECT_EQ(sectionOfKey(c.key), c.section);
        EXPECT_FALSE(sectionOfKey(c.key).isNull());
        EXPECT_EQ(parameterOfKey(c.key), c.parameter);
    }
    const QString plain = QStringLiteral("noslash");
    EXPECT_TRUE(sectionOfKey(plain).isNull());
    EXPECT_TRUE(parameterOfKey(plain).isEmpty());
    EXPECT_EQ(sectionEnd(plain), -1);
}

TEST(SectionKey, SectionNamesTakeTheFormSambaTellsThemApartBy)
{
    const struct {
        QString name;
        QString form;
    } cases[] = {
        {"my   music", "MY MUSIC"},
        {"my\t\tmusic", "MY\tMUSIC"}, // a run is its first blank
        {"my \t music", "MY MUSIC"},
        {" lead", " LEAD"},           // Samba keeps a blank at either end of a share's name
        {"trail  ", "TRAIL "},
        {"  ", " "},
        {"global", "GLOBAL"},
        {"Globals", "GLOBAL"},
        {" glo bal ", "GLOBAL"},
        {"GLOBALS", "GLOBAL"},
        {"global/x", "GLOBAL/X"},
        {"globalx", "GLOBALX"},
        {"glob", "GLOB"},
        {"a/b", "A/B"},
        {"x=y", "X=Y"},
        {"50%", "50%"},
        {"#hash", "#HASH"},
        {"a[b", "A[B"},
        // Letters beyond ASCII keep their case: Samba would not find "ქართ", "µ" or "ı" by the
        // letters Unicode upper-cases them to, nor "straße" as "STRASSE".
        {"ärger", "äRGER"},
        {"ქართ", "ქართ"},
        {"µ", "µ"},
        {"ı", "ı"},
        {"straße", "STRAßE"},
        {"a\u00A0\u00A0b", "A\u00A0\u00A0B"}, // no-break spaces are no blanks to Samba
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(sectionName(c.name), c.form);
        EXPECT_EQ(sectionName(c.form), c.form);
    }
}

TEST(SectionKey, NamesSambaMayTakeForOneAreFoundAsTheSectionTestparmPrinted)
{
    QMultiHash<QString, QString> printed; // sections as testparm printed them, by their merged name
    for (const QString section : {QStringLiteral("é"), QStringLiteral("µ"), QStringLiteral("Μ"), QStringLiteral("MY MUSIC"),
                                  QStringLiteral("K")})
        printed.insert(mergedName(section), sectionName(section));
    const struct {
        QString name;
        QString found;
    } cases[] = {
        {"É", "é"},              // one share to Samba
        {"é", "é"},
        {"my   music", "MY MUSIC"},
        {"\u212a", "K"},         // the Kelvin sign
        {"µ", "µ"},              // two sections printed: each finds its own
        {"Μ", "Μ"},
        {"μ", ""},               // may be either: none is taken
        {"other", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(sectionSambaFinds(c.name, printed), c.found);
    }
    // Typed names are kept from every name Samba may merge them with.
    EXPECT_EQ(mergedName(QStringLiteral("my  Music")), mergedName(QStringLiteral("MY MUSIC")));
    EXPECT_EQ(mergedName(QStringLiteral("É")), mergedName(QStringLiteral("é")));
    EXPECT_NE(mergedName(QStringLiteral(" music")), mergedName(QStringLiteral("music")));
}

TEST(SectionKey, HomesIsMatchedAsSambaMatchesItsFixedNames)
{
    for (const QString name : {QStringLiteral("homes"), QStringLiteral("HOMES"), QStringLiteral("homes "),
                               QStringLiteral(" Ho mes"), QStringLiteral("h\to\tmes")})
        EXPECT_TRUE(isHomesName(name)) << name.toStdString();
    for (const QString name : {QStringLiteral("home"), QStringLiteral("homess"), QStringLiteral("hömes"),
                               QStringLiteral("homes\u00a0"), QString()})
        EXPECT_FALSE(isHomesName(name)) << name.toStdString();
}
