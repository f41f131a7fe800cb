// Values checked against their parameter's type as Samba reads it (descriptors as testparm 4.17
// prints them), and the save's check of every value it would write.
#include "sambaconfig/parameter_values.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

using namespace sambaconfig;

namespace {

// Checks values against type descriptors, first one at a time and then over a whole model about to
// be saved. Both functions answer with text: empty means no problem, anything else is the message
// to show. A descriptor starts with a type word and a comma; an enumeration then lists its choices
// with "|" between them, and synonyms may follow.
const QString kInteger = QStringLiteral("P_INTEGER,");
const QString kOctal = QStringLiteral("P_OCTAL, (synonyms: create mode)");
const QString kBytes = QStringLiteral("P_BYTES,");
const QString kBoolean = QStringLiteral("P_BOOL,");
const QString kEnum = QStringLiteral("P_ENUM,lower|upper,");
const QString kString = QStringLiteral("P_STRING,");

} // namespace

TEST(ParameterValues, ValuesOfTheirTypePassAndOthersAreRefused)
{
    // Numbers must fit a signed 32-bit integer, so 2147483647 passes and 2147483648 does not.
    // Sizes meet the same limit after their suffix is applied: 2047M is 2146435072 and passes, 2G
    // is 2147483648 and fails. The suffix is one letter in either case, with a blank allowed
    // before it, so "10KB" is refused. An empty value and the placeholder pass even for a number
    // or an enumeration.
    const struct {
        const QString& descriptor;
        const char* value;
        bool fits;
    } cases[] = {
        {kInteger, "15", true},       {kInteger, "-1", true},         {kInteger, " 100 ", true},
        {kInteger, "2147483647", true}, {kInteger, "2147483648", false}, {kInteger, "abc", false},
        {kInteger, "many", false},    {kInteger, "10s", false},       {kInteger, "1.5", false},
        {kOctal, "0644", true},       {kOctal, "755", true},          {kOctal, "0855", false},
        {kOctal, "rwx", false},       {kOctal, "-644", false},
        {kBytes, "16644", true},      {kBytes, "64K", true},          {kBytes, "5 m", true},
        {kBytes, "2047M", true},      {kBytes, "2G", false},          {kBytes, "a lot", false},
        {kBytes, "10KB", false},      {kBytes, "3000000000", false},
        {kBoolean, "yes", true},      {kBoolean, "False", true},      {kBoolean, "1", true},
        {kBoolean, "maybe", false},
        {kEnum, "upper", true},       {kEnum, "LOWER", true},         {kEnum, "title", false},
        {kString, "anything at all", true},
        {kInteger, "", true},         {kEnum, "***PLACEHOLDER***", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " as " + c.descriptor.toStdString());
        const QString problem = valueTypeProblem(QStringLiteral("some parameter"), c.descriptor, QString::fromUtf8(c.value));
        EXPECT_EQ(problem.isEmpty(), c.fits) << problem.toStdString();
        if (!c.fits) {
            // The message has to name both the parameter and the refused value, or the user could
            // not tell which entry to correct.
            EXPECT_TRUE(problem.contains(QStringLiteral("some parameter")));
            EXPECT_TRUE(problem.contains(QString::fromUtf8(c.value)));
        }
    }
    // For an enumeration the message also lists the choices, with the descriptor's "|" turned into
    // a comma and a blank.
    EXPECT_TRUE(valueTypeProblem(QStringLiteral("default case"), kEnum, QStringLiteral("title")).contains("lower, upper"));
}

TEST(ParameterValues, TheSaveFindsTheFirstValueNotOfItsTypeInWhatItWrites)
{
    // The catalogue has a block for [global] and one for share parameters, while the written model
    // has a section for each share, so MUSIC's values are looked up under LOCAL.
    platform::Dictionary catalogue;
    catalogue.setValue(QStringLiteral("GLOBAL/deadtime"), kInteger);
    catalogue.setValue(QStringLiteral("GLOBAL/browseable"), kBoolean);
    catalogue.setValue(QStringLiteral("LOCAL/max connections"), kInteger);
    catalogue.setValue(QStringLiteral("LOCAL/comment"), kString);
    // The model a save writes: [global] from the server rows, a section a share.
    platform::Dictionary written;
    written.setValue(QStringLiteral("GLOBAL/deadtime"), QStringLiteral("15"));
    written.setValue(QStringLiteral("GLOBAL/browseable"), QStringLiteral("yes"));
    // "many" is fine as a comment; the same word is refused below as a number of connections.
    written.setValue(QStringLiteral("MUSIC/comment"), QStringLiteral("many"));
    written.setValue(QStringLiteral("MUSIC/max connections"), QStringLiteral("10"));

    EXPECT_TRUE(firstValueTypeProblem(written, &catalogue).isEmpty());

    // The capitals differ from the catalogue's "max connections", and the type must be found all
    // the same.
    written.setValue(QStringLiteral("MUSIC/Max Connections"), QStringLiteral("many"));
    const QString shareProblem = firstValueTypeProblem(written, &catalogue);
    // A problem in a share starts with the section's name, as the same parameter may be set in
    // several shares.
    EXPECT_TRUE(shareProblem.startsWith(QStringLiteral("MUSIC: "))) << shareProblem.toStdString();
    EXPECT_TRUE(shareProblem.contains(QStringLiteral("many")));

    // Now both sections hold a bad value, and the one in [global] is reported first.
    written.setValue(QStringLiteral("GLOBAL/deadtime"), QStringLiteral("abc"));
    EXPECT_TRUE(firstValueTypeProblem(written, &catalogue).contains(QStringLiteral("deadtime")));
}
