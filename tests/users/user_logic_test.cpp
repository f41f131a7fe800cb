// The user window's window-free logic: the Samba listing, the accounts offered, the field rules and
// the reading of the tool's output, each as a table of cases.
#include "users/local_users.h"
#include "users/local_accounts.h"
#include "users/samba_users.h"
#include "users/user_commands.h"
#include "users/user_field_rules.h"

#include "stores/ini_file.h"
#include "support/qt_printers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using users::AdditionControls;
using users::AdditionFields;
using users::LocalAccount;
using users::SambaUser;

// The listing is raw tool text and users is the expected result in order, since comparing two
// QLists also compares positions.
struct ListingCase {
    const char* name;
    QString listing;
    QList<SambaUser> users;
};

// GoogleTest finds this overload through the argument's type and names a failing case by it,
// instead of dumping the bytes of the struct.
void PrintTo(const ListingCase& c, std::ostream* os)
{
    *os << c.name;
}

class SambaListing : public ::testing::TestWithParam<ListingCase> {};

TEST_P(SambaListing, KeepsTheUserLinesInTheOrderOfTheirText)
{
    EXPECT_EQ(users::sambaUsersFromListing(GetParam().listing), GetParam().users);
}

// In the first case amy comes before zed although "Aaron Zed" sorts before "Zoe Amy", so the full
// name does not decide. NotUserLines drops the error line, an id that is not a number (x:abc:y),
// an empty name (:5:nameless) and a line with two fields (only:one), leaving just ok:7:Fine. The
// case names become parts of test names, so they must be unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, SambaListing,
    ::testing::Values(
        ListingCase{"ByUserNameNotFullName", "zed:1001:Aaron Zed\namy:1002:Zoe Amy\n",
                    {{"amy", "Zoe Amy"}, {"zed", "Aaron Zed"}}},
        ListingCase{"LetterCaseIgnored", "Bob:1001:B\nalice:1002:A\n", {{"alice", "A"}, {"Bob", "B"}}},
        ListingCase{"WholeLineIsTheKey", "ab:1001:X\na:1002:Y\n", {{"a", "Y"}, {"ab", "X"}}},
        ListingCase{"EmptyFullName", "emp:1003:\n", {{"emp", ""}}},
        ListingCase{"ColonsInTheFullName", "col:1004:Smith: John: Jr\n", {{"col", "Smith: John: Jr"}}},
        ListingCase{"WindowsLineEnds", "a:1:A\r\nb:2:B\r\n", {{"a", "A"}, {"b", "B"}}},
        ListingCase{"NotUserLines",
                    "ERROR -255/opt/local/bin/pdbedit -L\n\nx:abc:y\n:5:nameless\nonly:one\nok:7:Fine\n",
                    {{"ok", "Fine"}}},
        ListingCase{"NothingAtAll", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The records of dscacheutil as the program reads them: rewritten, saved, loaded by the INI model.
std::unique_ptr<stores::classINI_FILE> recordsModel(const QString& records)
{
    // Static, so the folder outlives the returned model and is removed when the process ends. Each
    // call overwrites the same records.ini, so the disk holds only the latest records.
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("records.ini"));
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(localUsers::recordsToIniText(records).toUtf8());
    // Flushes the buffered text; the model opens the file by its path and could otherwise find it
    // incomplete.
    file.close();
    return std::make_unique<stores::classINI_FILE>(path, false);
}

// The three-argument arg() fills all places in one pass, so a percent sign inside a value is not
// taken for a place. The closing blank line separates one record from the next. Every record
// carries uid 501, so accounts must be told apart by name.
QString record(const QString& name, const QString& home, const QString& gecos)
{
    return QStringLiteral("name: %1\npassword: ********\nuid: 501\ngid: 20\ndir: %2\nshell: /bin/sh\ngecos: %3\n\n")
        .arg(name, home, gecos);
}

TEST(AccountsToOffer, HomesHoldingUsersWithoutASambaAccountSortedByEntryText)
{
    const QString records = record("hom", "/Users/hom", "Home User") + record("var", "/var/empty", "Var User")
        + record("vol", "/Volumes/Data/users/vol", "Volume User") + record("case", "/Users/case", "Case User")
        + record("joao", "/Users/joao", "João Silva") + record("par", "/Users/par", "Ann (admin)")
        + record("colon", "/Users/colon", "Doe: Jane") + record("nogecos", "/Users/nogecos", "")
        + record("samba", "/Users/samba", "In Samba");
    const auto model = recordsModel(records);
    // "CASE" differs from the record "case" only in letter case and must still rule it out, as
    // "samba" rules out its own record.
    const QList<SambaUser> samba{{"CASE", "Case User"}, {"samba", "In Samba"}};

    // Of nine records five remain: var has no users folder in its home, nogecos has no full name,
    // and case and samba already have Samba accounts. The order follows the full name, so par
    // (Ann) comes before colon (Doe), and vol shows that a lower-case "users" folder counts too.
    EXPECT_EQ(users::accountsToOffer(*model->INI_Data, samba),
              (QList<LocalAccount>{{"par", "Ann (admin)"},
                                   {"colon", "Doe: Jane"},
                                   {"hom", "Home User"},
                                   {"joao", "João Silva"},
                                   {"vol", "Volume User"}}));
}

TEST(AccountsToOffer, EveryAccountWithAUsersHomeWhenSambaListsNobody)
{
    const auto model = recordsModel(record("a", "/Users/a", "A") + record("b", "/Users/b", "B"));
    EXPECT_EQ(users::accountsToOffer(*model->INI_Data, {}).size(), 2);
}

// The fields are, in order: an account is chosen, the password, its repetition, and whether the
// password is shown.
struct RuleCase {
    const char* name;
    AdditionFields fields;
    AdditionControls controls;
};

void PrintTo(const RuleCase& c, std::ostream* os)
{
    *os << c.name;
}

class AdditionRules : public ::testing::TestWithParam<RuleCase> {};

// Add User needs a chosen account and a password that is not empty and holds no line break,
// because the tool receives it as one line of input. While masked, the repetition must match
// exactly, letter case included; once shown, the repetition is ignored, so "abc" with "zzz"
// passes.
TEST_P(AdditionRules, FollowTheFieldsAfterEveryChange)
{
    EXPECT_EQ(users::additionControls(GetParam().fields), GetParam().controls);
}

// AdditionControls: password, repetition and check box enabled, masked, repetition shown, Add User.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdditionRules,
    ::testing::Values(
        RuleCase{"NothingChosen", {false, "abc", "abc", false}, {false, false, false, true, true, false}},
        RuleCase{"ChosenNothingTyped", {true, "", "", false}, {true, true, true, true, true, false}},
        RuleCase{"RepetitionEqual", {true, "abc", "abc", false}, {true, true, true, true, true, true}},
        RuleCase{"RepetitionDiffersInCaseOnly", {true, "abc", "ABC", false}, {true, true, true, true, true, false}},
        RuleCase{"RepetitionDiffers", {true, "abcd", "abc", false}, {true, true, true, true, true, false}},
        RuleCase{"RepetitionEmpty", {true, "abc", "", false}, {true, true, true, true, true, false}},
        RuleCase{"ShownIgnoresTheRepetition", {true, "abc", "zzz", true}, {true, false, true, false, false, true}},
        RuleCase{"ShownEmptyPassword", {true, "", "", true}, {true, false, true, false, false, false}},
        RuleCase{"BlanksAtBothEnds", {true, " a b ", " a b ", false}, {true, true, true, true, true, true}},
        RuleCase{"LineFeed", {true, "a\nb", "a\nb", false}, {true, true, true, true, true, false}},
        RuleCase{"CarriageReturnShown", {true, "a\rb", "", true}, {true, false, true, false, false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

// The second argument is a count of selected rows and not an index: with three rows, 0 means no
// selection and keeps Delete disabled.
TEST(DeletionRules, ListEnabledWithRowsDeleteWithASelection)
{
    EXPECT_EQ(users::deletionControls(0, 0), (users::DeletionControls{false, false}));
    EXPECT_EQ(users::deletionControls(3, 0), (users::DeletionControls{true, false}));
    EXPECT_EQ(users::deletionControls(3, 1), (users::DeletionControls{true, true}));
}

struct OutputCase {
    const char* name;
    QString output;
    int groups;
    bool added;
    bool deleted;
};

void PrintTo(const OutputCase& c, std::ostream* os)
{
    *os << c.name;
}

class ToolOutput : public ::testing::TestWithParam<OutputCase> {};

// Every output goes through all three readers, so a text that reports an addition must also not
// pass as a deletion or yield a group count.
TEST_P(ToolOutput, IsReadForItsNumberAndItsWords)
{
    EXPECT_EQ(users::groupCount(GetParam().output), GetParam().groups);
    EXPECT_EQ(users::additionSucceeded(GetParam().output), GetParam().added);
    EXPECT_EQ(users::deletionSucceeded(GetParam().output), GetParam().deleted);
}

// An addition counts only when both the added and the enabled message are there, in any letter
// case. The error line gives 0 groups although it contains "-1", and its "smbpasswd -x bob" does
// not count as a deletion.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToolOutput,
    ::testing::Values(OutputCase{"GroupCountWithBlanks", "      16\n", 16, false, false},
                      OutputCase{"Added", "Added user bob.\nEnabled user bob.\n", 0, true, false},
                      OutputCase{"AnyLetterCase", "ADDED USER bob. enabled user bob.", 0, true, false},
                      OutputCase{"AddedButNotEnabled", "Added user bob.\n", 0, false, false},
                      OutputCase{"Deleted", "Disabled user bob.\nDeleted user bob.\n", 0, false, true},
                      OutputCase{"ErrorLine", "ERROR -1/opt/local/bin/smbpasswd -d bob;/opt/local/bin/smbpasswd -x bob\n",
                                 0, false, false},
                      OutputCase{"Nothing", "", 0, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The tool path arrives with its blank already escaped and goes into the command unchanged. The
// password keeps its outer blanks and quotes: the five characters here become six UTF-8 bytes, as
// é takes two, plus the line feed that ends the input.
TEST(UserCommands, ThePasswordIsOneLineOfInputNeverPartOfTheCommandLine)
{
    const QString tool = QStringLiteral("/Applications/My\\ Apps/Velmo.app/Contents/Resources/Velmo_wrapper/Velmo_wrapper");
    EXPECT_EQ(users::addUserCommand(tool, QStringLiteral("bob")), tool + QStringLiteral(" addUser bob"));
    EXPECT_EQ(users::passwordInput(QStringLiteral(" é\"' ")), QByteArray(" \xc3\xa9\"' \n"));
}

} // namespace
