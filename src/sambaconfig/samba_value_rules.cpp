#include "sambaconfig/samba_value_rules.h"

#include "sambaconfig/parameter_catalogue.h"

#include <QByteArray>
#include <QHash>

#include <climits>
#include <cstdint>

namespace sambaconfig {

namespace {

// Marks a value Samba refuses for its type: no accepted value's form begins with it.
const QString kRefused = QStringLiteral("\x01refused:");
// Marks a name of an enumeration whose aliases are not in the table below.
const QString kUnlistedName = QStringLiteral("\x02name:");

// C's isspace in the "C" locale, which Samba's parsers use.
bool isCSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

char16_t asciiUpper(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
}

// Samba's strwicmp: letter case and every blank are ignored. Samba compares bytes and upper-cases
// each as a code point; a byte of a non-ASCII character never upper-cases to ASCII, so comparing
// non-ASCII characters exactly gives the same answer.
bool sambaNamesEqual(QStringView a, QStringView b)
{
    qsizetype i = 0, j = 0;
    while (true) {
        while (i < a.size() && isCSpace(a[i].unicode()))
            ++i;
        while (j < b.size() && isCSpace(b[j].unicode()))
            ++j;
        if (i == a.size() || j == b.size())
            return i == a.size() && j == b.size();
        if (asciiUpper(a[i].unicode()) != asciiUpper(b[j].unicode()))
            return false;
        ++i;
        ++j;
    }
}

QString refused(QStringView value)
{
    return kRefused + value.toString();
}

// set_boolean (lib/util/util.c).
QString booleanForm(QStringView value)
{
    for (const char* word : {"yes", "true", "on", "1"}) {
        if (sambaNamesEqual(value, QString::fromLatin1(word)))
            return QStringLiteral("1");
    }
    for (const char* word : {"no", "false", "off", "0"}) {
        if (sambaNamesEqual(value, QString::fromLatin1(word)))
            return QStringLiteral("0");
    }
    return refused(value);
}

int digitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'z')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'Z')
        return c - u'A' + 10;
    return 99;
}

// What glibc's strtoul/strtoull read from the text in the base (8, 10 or 16; for base 0 the C
// prefixes decide): its magnitude saturated at the unsigned 64-bit maximum, the sign, whether any
// digit was read and where the reading ended.
struct CNumber {
    uint64_t magnitude = 0;
    bool negative = false;
    bool overflow = false;
    bool digits = false;
    qsizetype end = 0;
};

CNumber readCNumber(QStringView text, int base)
{
    CNumber n;
    qsizetype at = 0;
    while (at < text.size() && isCSpace(text[at].unicode()))
        ++at;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-'))
        n.negative = text[at++] == u'-';
    if (base == 0 || base == 16) {
        const bool hexPrefix = at + 2 < text.size() && text[at] == u'0'
            && (text[at + 1] == u'x' || text[at + 1] == u'X') && digitValue(text[at + 2].unicode()) < 16;
        if (hexPrefix) {
            at += 2;
            base = 16;
        } else if (base == 0) {
            base = at < text.size() && text[at] == u'0' ? 8 : 10;
        }
    }
    while (at < text.size() && digitValue(text[at].unicode()) < base) {
        const uint64_t digit = uint64_t(digitValue(text[at].unicode()));
        if (n.magnitude > (UINT64_MAX - digit) / uint64_t(base))
            n.overflow = true;
        else
            n.magnitude = n.magnitude * uint64_t(base) + digit;
        n.digits = true;
        ++at;
    }
    n.end = n.digits ? at : 0;
    return n;
}

// lp_int (lib/param/loadparm.c): strtol(value, NULL, 0) stored in an int; an empty value is -1.
QString integerForm(QStringView value)
{
    if (value.isEmpty())
        return QStringLiteral("-1");
    const CNumber n = readCNumber(value, 0);
    int64_t number = 0;
    if (n.negative)
        number = n.overflow || n.magnitude > uint64_t(INT64_MAX) + 1 ? INT64_MIN : int64_t(0 - n.magnitude);
    else
        number = n.overflow || n.magnitude > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(n.magnitude);
    return QString::number(int32_t(uint32_t(uint64_t(number))));
}

// sscanf(value, "%o", &int) (set_variable_helper): octal digits after an optional sign, read as
// strtoul reads them and cut to the int; no digit is a refusal.
QString octalForm(QStringView value)
{
    const CNumber n = readCNumber(value, 8);
    if (!n.digits)
        return refused(value);
    const uint64_t number = n.overflow ? UINT64_MAX : (n.negative ? 0 - n.magnitude : n.magnitude);
    return QString::number(int32_t(uint32_t(number)));
}

// conv_str_size_error (lib/util/util.c) and set_variable_helper's limit: a decimal number (no minus
// sign, not past 64 bits), then nothing or one of K, M, G, T, P in either case (strwicmp, so blanks
// around it do not count), multiplied in 64 bits; at most INT_MAX.
QString bytesForm(QStringView value)
{
    if (value.isEmpty())
        return refused(value);
    const CNumber n = readCNumber(value, 10);
    if (!n.digits || n.overflow || value.left(n.end).contains(u'-'))
        return refused(value);
    uint64_t number = n.negative ? 0 - n.magnitude : n.magnitude;
    const QStringView unit = value.mid(n.end);
    if (!unit.isEmpty()) {
        static const char* const units[] = {"K", "M", "G", "T", "P"};
        int power = 0;
        for (int i = 0; i < 5 && power == 0; ++i) {
            if (sambaNamesEqual(unit, QString::fromLatin1(units[i])))
                power = i + 1;
        }
        if (power == 0)
            return refused(value);
        for (int i = 0; i < power; ++i)
            number *= 1024u;
    }
    if (number > uint64_t(INT_MAX))
        return refused(value);
    return QString::number(number);
}

// P_CHAR keeps the value's first byte (set_variable_helper: *pszParmValue), of the UTF-8 text.
QString characterForm(QStringView value)
{
    const QByteArray bytes = value.left(2).toUtf8();
    return QString::number(bytes.isEmpty() ? 0 : uchar(bytes[0]));
}

// Samba's upper-case table (lib/util/charset/codepoints.c, toupper_m) as runs of code points that
// move by the same distance: first, last, distance, step. Outside the runs, and past U+FFFF, a
// character stays as it is. Samba's table is older and smaller than Unicode's: U+0131 and U+00B5,
// for one, stay as they are, so Qt's toUpper would read apart what Samba reads alike.
struct UpperRun {
    char16_t first;
    char16_t last;
    int distance;
    int step;
};
const UpperRun kUpperRuns[] = {
    {0x0061, 0x007A, -32, 1},
    {0x00E0, 0x00F6, -32, 1},
    {0x00F8, 0x00FE, -32, 1},
    {0x00FF, 0x00FF, 121, 1},
    {0x0101, 0x012F, -1, 2},
    {0x0133, 0x0137, -1, 2},
    {0x013A, 0x0148, -1, 2},
    {0x014B, 0x0177, -1, 2},
    {0x017A, 0x017E, -1, 2},
    {0x0183, 0x0185, -1, 2},
    {0x0188, 0x0188, -1, 1},
    {0x018C, 0x018C, -1, 1},
    {0x0192, 0x0192, -1, 1},
    {0x0199, 0x0199, -1, 1},
    {0x01A1, 0x01A5, -1, 2},
    {0x01A8, 0x01A8, -1, 1},
    {0x01AD, 0x01AD, -1, 1},
    {0x01B0, 0x01B0, -1, 1},
    {0x01B4, 0x01B6, -1, 2},
    {0x01B9, 0x01B9, -1, 1},
    {0x01BD, 0x01BD, -1, 1},
    {0x01C6, 0x01C6, -2, 1},
    {0x01C9, 0x01C9, -2, 1},
    {0x01CC, 0x01CC, -2, 1},
    {0x01CE, 0x01DC, -1, 2},
    {0x01DD, 0x01DD, -79, 1},
    {0x01DF, 0x01EF, -1, 2},
    {0x01F3, 0x01F3, -2, 1},
    {0x01F5, 0x01F5, -1, 1},
    {0x01FB, 0x0217, -1, 2},
    {0x0253, 0x0253, -210, 1},
    {0x0254, 0x0254, -206, 1},
    {0x0256, 0x0257, -205, 1},
    {0x0259, 0x0259, -202, 1},
    {0x025B, 0x025B, -203, 1},
    {0x0260, 0x0260, -205, 1},
    {0x0263, 0x0263, -207, 1},
    {0x0268, 0x0268, -209, 1},
    {0x0269, 0x0269, -211, 1},
    {0x026F, 0x026F, -211, 1},
    {0x0272, 0x0272, -213, 1},
    {0x0275, 0x0275, -214, 1},
    {0x0283, 0x0283, -218, 1},
    {0x0288, 0x0288, -218, 1},
    {0x028A, 0x028B, -217, 1},
    {0x0292, 0x0292, -219, 1},
    {0x03AC, 0x03AC, -38, 1},
    {0x03AD, 0x03AF, -37, 1},
    {0x03B1, 0x03C1, -32, 1},
    {0x03C2, 0x03C2, -31, 1},
    {0x03C3, 0x03CB, -32, 1},
    {0x03CC, 0x03CC, -64, 1},
    {0x03CD, 0x03CE, -63, 1},
    {0x03E3, 0x03EF, -1, 2},
    {0x0430, 0x044F, -32, 1},
    {0x0451, 0x045C, -80, 1},
    {0x045E, 0x045F, -80, 1},
    {0x0461, 0x0481, -1, 2},
    {0x0491, 0x04BF, -1, 2},
    {0x04C2, 0x04C4, -1, 2},
    {0x04C8, 0x04C8, -1, 1},
    {0x04CC, 0x04CC, -1, 1},
    {0x04D1, 0x04EB, -1, 2},
    {0x04EF, 0x04F5, -1, 2},
    {0x04F9, 0x04F9, -1, 1},
    {0x0561, 0x0586, -48, 1},
    {0x1E01, 0x1E95, -1, 2},
    {0x1EA1, 0x1EF9, -1, 2},
    {0x1F00, 0x1F07, 8, 1},
    {0x1F10, 0x1F15, 8, 1},
    {0x1F20, 0x1F27, 8, 1},
    {0x1F30, 0x1F37, 8, 1},
    {0x1F40, 0x1F45, 8, 1},
    {0x1F51, 0x1F57, 8, 2},
    {0x1F60, 0x1F67, 8, 1},
    {0x1F70, 0x1F71, 74, 1},
    {0x1F72, 0x1F75, 86, 1},
    {0x1F76, 0x1F77, 100, 1},
    {0x1F78, 0x1F79, 128, 1},
    {0x1F7A, 0x1F7B, 112, 1},
    {0x1F7C, 0x1F7D, 126, 1},
    {0x1FB0, 0x1FB1, 8, 1},
    {0x1FD0, 0x1FD1, 8, 1},
    {0x1FE0, 0x1FE1, 8, 1},
    {0x1FE5, 0x1FE5, 7, 1},
    {0x2170, 0x217F, -16, 1},
    {0x24D0, 0x24E9, -26, 1},
    {0xFF41, 0xFF5A, -32, 1},
};

char16_t sambaUpper(char16_t c)
{
    for (const UpperRun& run : kUpperRuns) {
        if (c < run.first)
            break;
        if (c <= run.last && (c - run.first) % run.step == 0)
            return char16_t(c + run.distance);
    }
    return c;
}

// strupper_talloc: every character through Samba's table.
QString upperForm(QStringView value)
{
    QString upper = value.toString();
    for (QChar& c : upper) {
        if (!c.isSurrogate())
            c = QChar(sambaUpper(c.unicode()));
    }
    return upper;
}

// The names of each of Samba's enumerations (the enum_list arrays of lib/param/param_table.c) in
// their order, an alias written "name>first name of its group": the values testparm 4.17 prints for
// each name. The catalogue prints the same names in the same order, so its list finds its table.
const char* const kEnumerations[] = {
    "No|False>No|0>No|Yes|True>Yes|1>Yes|Auto",
    "manual|documents|programs|disable",
    "lower|upper",
    "no|windows and unix|yes>windows and unix|unix only",
    "no|false>no|0>no|illegal|yes|true>yes|1>yes",
    "no|false>no|0>no|yes|true>yes|1>yes|permissions|perms>permissions",
    "sysv|aix|hpux|bsd|qnx|plp|lprng|cups|iprint|nt|os2",
    "default|No|False>No|0>No|Off>No|disabled>No|if_required|Yes>if_required|True>if_required|1>if_required|On>if_required|enabled>if_required|auto>if_required|desired|required|mandatory>required|force>required|forced>required|enforced>required",
    "noindex|tracker|elasticsearch",
    "disabled|No>disabled|False>disabled|0>disabled|Off>disabled|nonsecure and secure|nonsecure>nonsecure and secure|secure only|secure>secure only|signed>secure only",
    "default|SMB2|SMB3|SMB3_11>SMB3|SMB3_02|SMB3_00|SMB2_10>SMB2|SMB2_02|NT1|LANMAN2|LANMAN1|CORE|COREPLUS|CORE+>COREPLUS",
    "plain|sign|seal",
    "default|plain|sign|encrypt",
    "desired|auto>desired|yes|required>yes|no|disabled>no|off>no",
    "file|registry",
    "all|strong|legacy",
    "default|secrets only>default|secretsonly>default|system keytab|systemkeytab>system keytab|dedicated keytab|dedicatedkeytab>dedicated keytab|secrets and keytab|secretsandkeytab>secrets and keytab",
    "never|searching|finding|always|auto",
    "no|off>no|yes|on>yes|only",
    "No|False>No|0>No|allow_sasl_over_tls|Yes|True>Yes|1>Yes",
    "no|off>no|start tls|start_tls>start tls",
    "Never|Bad User|Bad Password|Bad Uid",
    "netbios|mdns",
    "auto|never|always",
    "disabled|ntlmv2-only|no>ntlmv2-only|false>ntlmv2-only|0>ntlmv2-only|ntlmv1-permitted|yes>ntlmv1-permitted|true>ntlmv1-permitted|1>ntlmv1-permitted|mschapv2-and-ntlmv2-only",
    "AUTO|USER|DOMAIN|ADS",
    "auto|standalone server|standalone>standalone server|member server|member>member server|classic primary domain controller|classic backup domain controller|active directory domain controller|domain controller>active directory domain controller|dc>active directory domain controller|IPA primary domain controller",
    "off|count|on",
    "no_check|ca_only|ca_and_name_if_available|ca_and_name|as_strict_as_possible",
};

struct Enumeration {
    QStringList names;
    QStringList forms; // for each name, the first name of its group
};

QString enumerationKey(const QStringList& names)
{
    return names.join(u'|').toLower();
}

const QHash<QString, Enumeration>& enumerations()
{
    static const QHash<QString, Enumeration> table = [] {
        QHash<QString, Enumeration> built;
        for (const char* text : kEnumerations) {
            Enumeration e;
            for (const QString& entry : QString::fromLatin1(text).split(u'|')) {
                const qsizetype arrow = entry.indexOf(u'>');
                e.names.append(arrow < 0 ? entry : entry.left(arrow));
                e.forms.append(arrow < 0 ? entry : entry.mid(arrow + 1));
            }
            built.insert(enumerationKey(e.names), e);
        }
        return built;
    }();
    return table;
}

// lp_set_enum_parm: the first name that strwicmp finds equal decides.
QString enumerationForm(const QString& descriptor, QStringView value)
{
    const QStringList names = enumerationValues(descriptor);
    const auto known = enumerations().constFind(enumerationKey(names));
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (!sambaNamesEqual(value, names[i]))
            continue;
        if (known != enumerations().cend())
            return known->forms[i];
        return kUnlistedName + names[i];
    }
    return refused(value);
}

// str_list_make_v3 (lib/util/util_strlist_v3.c), items written with their length so that no item's
// text can be mistaken for a separator, and a list of one empty item differs from an empty list.
QString listForm(QStringView value)
{
    QString form;
    for (const QString& item : sambaListItems(value))
        form += QString::number(item.size()) + u':' + item;
    return form;
}

bool isListSeparator(QChar c)
{
    return c == u' ' || c == u'\t' || c == u',' || c == u';' || c == u'\n' || c == u'\r';
}

QString foldedName(QStringView name)
{
    QString folded;
    for (QChar c : name) {
        if (!isCSpace(c.unicode()))
            folded += c.toLower();
    }
    return folded;
}

} // namespace

QString sambaValueForm(QStringView descriptor, QStringView value)
{
    const QString descriptorText = descriptor.toString();
    const QString type = typeWord(descriptorText).toUpper();
    if (type == QLatin1String("P_BOOL") || type == QLatin1String("P_BOOLREV"))
        return booleanForm(value);
    if (type == QLatin1String("P_INTEGER"))
        return integerForm(value);
    if (type == QLatin1String("P_OCTAL"))
        return octalForm(value);
    if (type == QLatin1String("P_BYTES"))
        return bytesForm(value);
    if (type == QLatin1String("P_ENUM"))
        return enumerationForm(descriptorText, value);
    if (type == QLatin1String("P_LIST") || type == QLatin1String("P_CMDLIST"))
        return listForm(value);
    if (type == QLatin1String("P_USTRING"))
        return upperForm(value);
    if (type == QLatin1String("P_CHAR"))
        return characterForm(value);
    return value.toString();
}

// next_token_talloc (lib/util/util_str.c) over the separators str_list_make_v3 passes: leading
// separators are skipped, an item runs to the first separator outside double quotes, the quotes are
// dropped, and the one separator that ends an item is consumed (the next call skips the rest).
QStringList sambaListItems(QStringView value)
{
    QStringList items;
    qsizetype at = 0;
    while (true) {
        while (at < value.size() && isListSeparator(value[at]))
            ++at;
        if (at == value.size())
            return items;
        QString item;
        bool quoted = false;
        for (; at < value.size() && (quoted || !isListSeparator(value[at])); ++at) {
            if (value[at] == u'"')
                quoted = !quoted;
            else
                item += value[at];
        }
        items.append(item);
    }
}

// Samba 4.17 sets these defaults from the machine (source3/param/loadparm.c, init_globals):
//   netbios name   - myhostname_upper(): the host name, upper-cased.
//   max open files - max_open_files(): the process's RLIMIT_NOFILE and the kernel's limit, at least
//                    16384 (testparm prints 16424 or 16384 on one machine as "ulimit -n" changes).
// The directories (lock, state, cache, pid, private, ncalrpc, binddns, usershare path, the samba_*
// commands) come from the build's configuration, the server string from the version and the printing
// defaults from the build: the same on every machine with the same Samba package, so they compare as
// values. "interfaces" defaults to an empty list; the machine's interfaces are used only when Samba
// runs. 4.17 has no "dns hostname" parameter.
const QStringList& machineDefaultParameters()
{
    static const QStringList names = {QStringLiteral("netbios name"), QStringLiteral("max open files")};
    return names;
}

bool hasMachineDefault(QStringView parameterName)
{
    const QString folded = foldedName(parameterName);
    for (const QString& name : machineDefaultParameters()) {
        if (foldedName(name) == folded)
            return true;
    }
    return false;
}

} // namespace sambaconfig
