/*
 * Recognises copy lines, finds the section each one means, and lays the sections out so that
 * sources come before their copies. The ordering first turns names into positions, giving each
 * section at most one source, then walks from each section along its sources and places the walked
 * chain backwards.
 */
#include "stores/copied_sections.h"

#include "stores/section_key.h"

#include <QHash>

namespace stores {

bool isCopyParameter(QStringView name)
{
    static constexpr char kCopy[] = "copy";
    qsizetype matched = 0;
    for (const QChar c : name) {
        if (isSambaBlank(c))
            continue;
        // The length test comes first, so a fifth letter as in "copyx" ends the match. Setting bit
        // 0x20 folds "C" to "c".
        if (matched == 4 || (c.unicode() | 0x20) != kCopy[matched])
            return false;
        ++matched;
    }
    return matched == 4;
}

QString copiedSection(QStringView copyValue, const QMultiHash<QString, QString>& sectionsByMergedName)
{
    const QStringView name = trimmedSambaBlanks(copyValue);
    return name.isEmpty() ? QString() : sectionSambaFinds(name, sectionsByMergedName);
}

std::vector<SectionPart> copyReadingOrder(const QList<QString>& names, const QList<QString>& copyValues)
{
    const qsizetype count = names.size();
    std::vector<SectionPart> order;
    order.reserve(std::size_t(count));
    std::vector<qsizetype> sourceOf(std::size_t(count), -1);
    bool copies = false;
    for (qsizetype i = 0; i < count; ++i)
        copies = copies || !copyValues.value(i).isNull();
    if (copies) {
        QMultiHash<QString, QString> byMergedName;
        QHash<QString, qsizetype> at;
        for (qsizetype i = 0; i < count; ++i) {
            const QString form = sectionName(names[i]);
            byMergedName.insert(mergedName(form), form);
            at.insert(form, i);
        }
        for (qsizetype i = 0; i < count; ++i) {
            if (copyValues.value(i).isNull())
                continue;
            const qsizetype source = at.value(copiedSection(copyValues[i], byMergedName), -1);
            // A section that copies itself keeps -1, as does one whose source is not found, so
            // neither is taken for a loop below.
            if (source != i)
                sourceOf[std::size_t(i)] = source;
        }
    }
    // Each section goes after the chain of sources it copies from, walked without recursion (a chain
    // may be long). A section met again on its own chain closes a loop: it goes first, without its
    // copy line, and again after the rest of the loop.
    enum : char { Waiting, OnChain, Placed };
    std::vector<char> state(std::size_t(count), Waiting);
    std::vector<qsizetype> chain;
    for (qsizetype i = 0; i < count; ++i) {
        qsizetype s = i;
        for (; s >= 0 && state[std::size_t(s)] == Waiting; s = sourceOf[std::size_t(s)]) {
            state[std::size_t(s)] = OnChain;
            chain.push_back(s);
        }
        // The walk ends at -1, at a section already placed, or at one on this very chain; only the
        // last is a loop. Sections of earlier chains are all Placed by now.
        const qsizetype loop = s >= 0 && state[std::size_t(s)] == OnChain ? s : -1;
        if (loop >= 0)
            order.push_back({loop, CopyPart::WithoutCopy});
        // Backwards puts the deepest source first. With a copying b and b copying a, the chain is
        // a, b and the order becomes a without copy, b whole, a again.
        for (auto c = chain.rbegin(); c != chain.rend(); ++c) {
            state[std::size_t(*c)] = Placed;
            order.push_back({*c, *c == loop ? CopyPart::CopyAgain : CopyPart::Whole});
        }
        chain.clear();
    }
    return order;
}

} // namespace stores
