#include "sambaconfig/testparm_output.h"

#include "platform/text.h"

#include <QStringList>

namespace sambaconfig {

namespace text = platform::text;

QString configPathFromOutput(const QString& output)
{
    const int slash = text::find(output, QStringLiteral("/"));
    if (slash == 0)
        return {};
    const QString marker = QStringLiteral("smb.conf");
    const int end = text::find(output, marker, slash);
    if (end == 0)
        return {};
    const QString path = text::mid(output, slash, end + int(marker.size()) - slash);
    if (path.contains(u'\n') || path.contains(u'\r'))
        return {}; // the "/" and the "smb.conf" found belong to different lines: no path
    QString single = path;
    while (single.contains(QStringLiteral("//")))
        single.replace(QStringLiteral("//"), QStringLiteral("/"));
    return single;
}

QString fromFirstGlobal(const QString& output)
{
    const int at = text::find(output, QStringLiteral("[global]"));
    return at == 0 ? output : text::mid(output, at);
}

QStringView fromFirstGlobalView(const QString& output)
{
    const qsizetype at = output.indexOf(QLatin1String("[global]"), 0, Qt::CaseInsensitive);
    return at < 0 ? QStringView(output) : QStringView(output).mid(at);
}

bool hasGlobalSection(const QString& output)
{
    return text::contains(output, QStringLiteral("[global]"));
}

QList<QStringView> sectionHeadersOf(QStringView configurationText)
{
    QList<QStringView> headers;
    for (qsizetype start = 0; start < configurationText.size();) {
        qsizetype end = configurationText.indexOf(u'\n', start);
        if (end < 0)
            end = configurationText.size();
        const QStringView line = configurationText.mid(start, end - start);
        if (line.size() >= 2 && line.front() == u'[' && line.back() == u']')
            headers.append(line.mid(1, line.size() - 2));
        start = end + 1;
    }
    return headers;
}

QString withPlaceholders(const QString& fullText)
{
    // Replaced as whole " = \n" units so a " = " inside a value stays as it is.
    QString result = fullText;
    result.replace(QStringLiteral(" = \n"), QStringLiteral(" = ***PLACEHOLDER***\n"));
    return result;
}

ConfigFileState judgeConfigFile(const QString& output, int exitStatus, bool fileExists)
{
    if (text::contains(output, QStringLiteral("Unable to open configuration file")))
        return ConfigFileState::Unreadable;
    if (exitStatus == 0 && hasGlobalSection(output))
        return ConfigFileState::Loaded;
    return fileExists ? ConfigFileState::Invalid : ConfigFileState::Unreadable;
}

QString complaintLines(const QString& output)
{
    static const char* const progress[] = {"Load smb config files from", "Loaded services file OK",
                                           "Weak crypto is allowed", "Server role:", "Processing section"};
    QStringList kept;
    for (const QString& raw : text::split(text::normalizeLineBreaks(output), QStringLiteral("\n"))) {
        const QString line = text::trim(raw);
        if (line.isEmpty())
            continue;
        if (line.startsWith(u'[') || line.startsWith(u'#'))
            break; // the configuration itself follows
        bool isProgress = false;
        for (const char* p : progress)
            isProgress = isProgress || text::startsWith(line, QString::fromLatin1(p));
        if (!isProgress)
            kept.append(line);
    }
    return kept.join(u'\n');
}

QString shortHostName(const QString& hostnameOutput)
{
    const QString name = text::trim(text::nthField(hostnameOutput, QStringLiteral("."), 1));
    return name.isEmpty() ? QStringLiteral("MYMAC") : name;
}

} // namespace sambaconfig
