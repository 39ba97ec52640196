#pragma once
// What a new installation puts in the settings for letters: the placeholder dictionary of the
// voter fields and a campaign letter that uses it.

#include <QList>
#include <QPair>
#include <QString>

namespace votrana {

// (code, voter field) pairs, in the order trecibo lists them.
QList<QPair<QString, QString>> DefaultPlaceholderEntries();
// The same pairs as trecibo text: "i01 = NOME" lines, each ended by CR LF.
QString DefaultPlaceholderDictionary();
// A campaign letter with CR LF line ends whose placeholders are all in the default dictionary.
QString SampleLetterText();

} // namespace votrana
