#pragma once
// Shares that copy another ("copy = base"). Samba copies the source's values into the share where the
// line stands, but only those the share has not set before it, and only from a source read before:
// smb.conf must hold each source before its copies (the INI model's writer sees to that), and a value
// a copy sets to Samba's default while its source sets another must be written, though testparm's
// normal form leaves such values out.

#include "platform/dictionary.h"

#include <QList>
#include <QString>

namespace sambaconfig {

// The source a share's "copy" names, in the form of a section name (stores::sectionName); empty when
// the share copies none.
QString copySourceOf(const platform::Dictionary& share, const QString& section);

// Why the shares cannot be saved because one copies a share no longer among them (deleted or renamed
// since), naming both; empty when every source is there.
QString firstMissingCopySource(const QList<platform::DictionaryRef>& shares);

// The model's entries of the sections that copy another: each of their values that testparm's normal
// form leaves out is put back at the end of its section (withValuesKept), where it overrides the
// copied one. Null when no section copies another.
platform::DictionaryRef copyingSectionsOf(const platform::Dictionary& model);

} // namespace sambaconfig
