// Dictionaries as XML property lists and xmldict documents, written and read back.
#include "stores/xml_dictionary.h"

#include "platform/collection.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

using namespace platform;
namespace XD = stores::XMLDictionary;

namespace {

template <typename T>
Variant v(const T& value)
{
    return QVariant::fromValue(value);
}

DictionaryRef readBack(const QString& text)
{
    // The check in here is an EXPECT because gtest's ASSERT macros work only in functions that
    // return void. After a failed load the caller still gets a dictionary, holding whatever was
    // read.
    auto d = newDictionary();
    EXPECT_TRUE(XD::LoadXML(*d, text)) << text.toStdString();
    return d;
}

} // namespace

// The whole text is compared, so order and blanks count: entries keep the order in which they were
// set, the entries of the root dictionary are indented by one tab, and each level adds another. An
// empty dictionary still takes an opening and a closing line.
TEST(XmlDictionary, PropertyListLayoutExactly)
{
    Dictionary d;
    d.setValue("Name", "Velmo");
    d.setValue("Count", 42);
    auto inner = newDictionary();
    inner->setValue("on", true);
    d.setValue("Inner", v(inner));
    d.setValue("Empty", v(newDictionary()));

    EXPECT_EQ(XD::ExportXMLString(d, true).toStdString(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
              "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
              "<plist version=\"1.0\">\n"
              "<dict>\n"
              "\t<key>Name</key>\n\t<string>Velmo</string>\n"
              "\t<key>Count</key>\n\t<integer>42</integer>\n"
              "\t<key>Inner</key>\n\t<dict>\n\t\t<key>on</key>\n\t\t<true/>\n\t</dict>\n"
              "\t<key>Empty</key>\n\t<dict>\n\t</dict>\n"
              "</dict>\n"
              "</plist>\n");
}

TEST(XmlDictionary, XmlDictLayoutWithItsOwnKinds)
{
    // In this form the entries stand directly under the root, with no dict element around them.
    Dictionary d;
    d.setValue("nothing", Variant());
    // The colour is written as one hexadecimal number without leading zeros: 0, 0, 255 is 0000FF
    // and becomes #FF. Reading has to fill the missing digits with zeros again.
    d.setValue("blue", v(QColor(0, 0, 255)));
    d.setValue("list", v(std::make_shared<Collection>(Collection{1, "two"})));
    const QString text = XD::ExportXMLString(d, false);
    EXPECT_EQ(text.toStdString(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<!DOCTYPE xmldict PUBLIC \"-//Velmo//DTD XMLDICT 1.1//EN\" "
              "\"http://www.velmo.example/DTDs/XMLDictionary-1.1.dtd\">\n"
              "<xmldict version=\"1.1\">\n"
              "\t<key>nothing</key>\n\t<null/>\n"
              "\t<key>blue</key>\n\t<color>#FF</color>\n"
              "\t<key>list</key>\n\t<array>\n\t\t<integer>1</integer>\n\t\t<string>two</string>\n\t</array>\n"
              "</xmldict>\n");

    const auto back = readBack(text);
    // The key is checked as well as the value, since the invalid value alone would not show that
    // the null entry was kept.
    EXPECT_TRUE(back->hasKey("nothing"));
    EXPECT_FALSE(back->value("nothing").isValid());
    EXPECT_EQ(back->value("blue").value<QColor>(), QColor(0, 0, 255));
    const auto list = back->value("list").value<CollectionRef>();
    ASSERT_TRUE(list);
    // Both sides are dereferenced to compare the contents; the references themselves would differ
    // after reading.
    EXPECT_EQ(*list, (Collection{1, "two"}));
}

// Every kind, through a file, in both forms: what each form keeps and what it turns into false/null.
TEST(XmlDictionary, EveryKindThroughAFile)
{
    QTemporaryDir dir;
    QByteArray bytes;
    // The values 0 to 199 take in the zero byte and bytes above 127, which would not survive being
    // handled as text.
    for (int i = 0; i < 200; ++i)
        bytes.append(char(i));
    // Whole seconds only, since the written forms of a date go no finer.
    const QDateTime date(QDate(2012, 7, 4), QTime(5, 6, 7));
    const FolderItem someFile(dir.filePath("some file"));

    Dictionary d;
    // Blanks at both ends, markup characters, a tab and a line break: the text must be escaped on
    // writing and not trimmed on reading.
    d.setValue("text", " <a & b> \t\"quoted\"\n ");
    d.setValue("int", -7);
    d.setValue("real", -0.25);
    d.setValue("whole real", 2.0);
    d.setValue("bool", false);
    d.setValue("date", date);
    d.setValue("bytes", bytes);
    d.setValue("nil", Variant());
    d.setValue("colour", v(QColor(1, 2, 3)));
    d.setValue("file", v(someFile));
    // A qlonglong and a float have no element in either form, although an int and a double do.
    // System preferences widen numbers, but this writer does not.
    d.setValue("long", qlonglong(1) << 40);
    d.setValue("single", 1.5f);

    for (const bool plist : {true, false}) {
        SCOPED_TRACE(plist ? "plist" : "xmldict");
        const FolderItem file(dir.filePath(plist ? "Preferences.plist" : "prefs.xmldict"));
        ASSERT_TRUE(XD::SaveXML(d, file, plist));
        Dictionary back;
        // Reading is not told which form the file has; it finds out from the document itself.
        ASSERT_TRUE(XD::LoadXML(back, file));

        EXPECT_EQ(back.value("text"), d.value("text"));
        EXPECT_EQ(back.value("int"), Variant(-7));
        EXPECT_EQ(back.value("real"), Variant(-0.25));
        EXPECT_EQ(back.value("whole real"), Variant(2.0));
        EXPECT_EQ(back.value("bool"), Variant(false));
        // Date and time are compared separately, so the check does not depend on the time zone
        // that the value read back carries.
        EXPECT_EQ(back.value("date").toDateTime().date(), date.date());
        EXPECT_EQ(back.value("date").toDateTime().time(), date.time());
        EXPECT_EQ(back.value("bytes").toByteArray(), bytes);
        if (plist) {
            // A property list has no element for these five, and each is written as false. After
            // reading they cannot be told from a real false.
            for (const char* gone : {"nil", "colour", "file", "long", "single"})
                EXPECT_EQ(back.value(gone), Variant(false)) << gone;
        } else {
            EXPECT_FALSE(back.value("nil").isValid());
            EXPECT_EQ(back.value("colour").value<QColor>(), QColor(1, 2, 3));
            EXPECT_EQ(back.value("file").value<FolderItem>(), someFile);
            // The xmldict form keeps null, colour and file, but writes the kinds it does not know
            // as null.
            EXPECT_FALSE(back.value("long").isValid());
            EXPECT_FALSE(back.value("single").isValid());
        }
    }
}

TEST(XmlDictionary, TextFormsOfNumbersDatesAndBytes)
{
    Dictionary d;
    // A fraction is written without the zero before its point.
    d.setValue("half", 0.5);
    // The same moment has two spellings: "T" and a closing "Z" in a property list, a blank and no
    // zone in an xmldict.
    d.setValue("date", QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)));
    d.setValue("bytes", QByteArray(40, 'x'));
    const QString plist = XD::ExportXMLString(d, true);
    EXPECT_TRUE(plist.contains("\t<real>.5</real>\n"));
    EXPECT_TRUE(plist.contains("\t<date>2001-02-03T04:05:06Z</date>\n"));
    // 40 bytes are 56 base64 characters: two lines at the element's own depth.
    EXPECT_TRUE(plist.contains("\t<data>\n\teHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4e\n\tHh4eHh4eA==\n\t</data>\n"))
        << plist.toStdString();
    EXPECT_TRUE(XD::ExportXMLString(d, false).contains("\t<date>2001-02-03 04:05:06</date>\n"));
}

TEST(XmlDictionary, SelfAndSharedDictionariesAreWrittenOnce)
{
    auto d = newDictionary();
    auto shared = newDictionary();
    shared->setValue("x", 1);
    // An object already written comes out empty when met again, which is what ends the recursion
    // for a dictionary or a list that holds itself.
    d->setValue("self", v(d));
    d->setValue("first", v(shared));
    // No cycle here, yet the rule is the same: the contents go with the first mention only, so
    // after reading back "second" would be empty.
    d->setValue("second", v(shared));
    auto list = newCollection();
    list->append(v(list));
    d->setValue("list", v(list));
    const QString text = XD::ExportXMLString(*d, true);
    EXPECT_TRUE(text.contains("<key>self</key>\n\t<dict>\n\t</dict>"));
    EXPECT_TRUE(text.contains("<key>first</key>\n\t<dict>\n\t\t<key>x</key>\n\t\t<integer>1</integer>\n\t</dict>"));
    EXPECT_TRUE(text.contains("<key>second</key>\n\t<dict>\n\t</dict>"));
    EXPECT_TRUE(text.contains("<key>list</key>\n\t<array>\n\t\t<array>\n\t\t</array>\n\t</array>"));
    d->clear(); // break the cycle
}

TEST(XmlDictionary, EmptyDictionaryReadsBackAsNoEntries)
{
    const QString text = XD::ExportXMLString(Dictionary(), true);
    EXPECT_TRUE(text.contains("<dict>\n</dict>"));
    EXPECT_EQ(readBack(text)->count(), 0);
}

TEST(XmlDictionary, ReadingMergesIntoWhatIsThere)
{
    Dictionary d;
    d.setValue("keep", "old");
    d.setValue("replace", "old");
    // The reference is kept outside so that the checks can see whether loading changed this very
    // dictionary or put another in its place.
    auto nested = newDictionary();
    nested->setValue("a", 1);
    d.setValue("nested", v(nested));
    // The document does not mention "keep" or the nested "a", so both must survive; "replace" is
    // overwritten and "b" is added beside "a".
    ASSERT_TRUE(XD::LoadXML(d, QString("<plist><dict><key>replace</key><string>new</string>"
                                       "<key>nested</key><dict><key>b</key><integer>2</integer></dict></dict></plist>")));
    EXPECT_EQ(d.value("keep").toString(), "old");
    EXPECT_EQ(d.value("replace").toString(), "new");
    EXPECT_EQ(d.value("nested").value<DictionaryRef>(), nested) << "the same dictionary, merged";
    EXPECT_EQ(nested->value("a"), Variant(1));
    EXPECT_EQ(nested->value("b"), Variant(2));
}

TEST(XmlDictionary, RootsAndVersions)
{
    struct Case {
        QString text;
        bool accepted;
    };
    // The root's name is matched whatever its letter case. A plist may be without a version or
    // have 1.0, and its first element must be a dict. Any other root here is read as an xmldict,
    // where 1.1 or no version passes and 2 does not.
    const Case cases[] = {
        {"<PLIST><dict/></PLIST>", true},
        {"<plist version=\"1.0\"><!-- c --> <dict/></plist>", true},
        {"<plist version=\"1.1\"><dict/></plist>", false},
        {"<plist><array/></plist>", false},
        {"<plist>text only</plist>", false},
        {"<anything version=\"1.1\"/>", true},
        {"<xmldict version=\"2\"/>", false},
        {"<xmldict/>", true},
        {"<plist><dict>", false},
        {"not xml", false},
    };
    for (const Case& c : cases) {
        Dictionary d;
        // One entry set beforehand shows that a refused document adds nothing to the dictionary.
        d.setValue("untouched", 1);
        EXPECT_EQ(XD::LoadXML(d, c.text), c.accepted) << c.text.toStdString();
        if (!c.accepted) {
            EXPECT_EQ(d.count(), 1) << c.text.toStdString();
        }
    }
}

TEST(XmlDictionary, KeysThatGoAstray)
{
    // A value takes the key just before it. The second key in a row spoils both "a" and "b", the
    // unknown element uses up "c", and the next two strings have no key. Only "d" and "e" are
    // left.
    const auto d = readBack("<xmldict>"
                            "<key>a</key><key>b</key><string>dropped with both keys</string>"
                            "<key>c</key><unknown/><string>no key left</string>"
                            "<string>no key</string>"
                            "<key>d</key><integer>3.9</integer>"
                            "<key>e</key><array><key>x</key><integer>1</integer><true/></array>"
                            "</xmldict>");
    EXPECT_EQ(d->keys(), (QStringList{"d", "e"}));
    // The fraction in an integer element is cut off, not rounded: 3.9 gives 3.
    EXPECT_EQ(d->value("d"), Variant(3));
    // Keys mean nothing inside an array, so "x" is skipped and the two values stay.
    EXPECT_EQ(*d->value("e").value<CollectionRef>(), (Collection{1, true}));
}

TEST(XmlDictionary, FilesThatCannotBeWrittenOrRead)
{
    QTemporaryDir dir;
    Dictionary d;
    d.setValue("a", 1);
    // Saving does not make missing folders. Like the other cases here it reports failure by
    // returning false, not by throwing.
    EXPECT_FALSE(XD::SaveXML(d, FolderItem(dir.filePath("no/such/folder/x.plist")), true));
    EXPECT_FALSE(XD::LoadXML(d, FolderItem(dir.filePath("missing.plist"))));
    EXPECT_FALSE(XD::SaveXML(d, FolderItem(), true));
}

TEST(XmlDictionary, NestingBeyondTheBoundIsWrittenEmpty)
{
    auto top = newDictionary();
    auto current = top;
    // Builds a chain ten links longer than the bound, so the writer has to cut it.
    for (int i = 0; i < XD::kMaximumDepth + 10; ++i) {
        auto next = newDictionary();
        current->setValue("next", v(next));
        current = next;
    }
    const auto back = readBack(XD::ExportXMLString(*top, true));
    int depth = 0;
    // Counts the links that survive. With a bound of 2, the top and the first dictionary below it
    // would keep their "next", and the second would be written empty, giving 2.
    for (auto d = back; d && d->hasKey("next"); d = d->value("next").value<DictionaryRef>())
        ++depth;
    EXPECT_EQ(depth, XD::kMaximumDepth);
}
