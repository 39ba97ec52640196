#pragma once
// What the voter registry leaves for other subsystems: the voters its last substring consult
// found, which the reports print, and the voter on which it stands, whose address the letters
// merge.

#include "hostroot.h"

#include <QString>
#include <QStringList>

namespace votrana {

// The consult's selection: the codes of every voter found, kept in the data folder's selection
// file so that they outlive the run's memory (every code, in the order found), and the first
// entries of the results list, kept for this run.
class VoterSelection {
  public:
    static constexpr int kEntriesKept = 1000;

    explicit VoterSelection(HostRoot root);

    // The selection becomes these codes (written one per line, ended by CR LF) and the first
    // kEntriesKept of these entries. False when the file could not be written (logged).
    bool replace(const QStringList &codes, const QStringList &entries);
    // The codes of the selection file, each trimmed, in file order: every line ended by LF
    // (a CR before it is dropped); empty when there is no file.
    QStringList codes() const;
    // How many codes the file holds; -1 when there is no file.
    qint64 count() const;
    // True when the last consult of this run found something.
    bool foundAny() const { return !m_entries.isEmpty(); }
    const QStringList &entries() const { return m_entries; }
    // Forgets the entries and deletes the file (the previous run's selection).
    void clear();
    // Forgets the entries of this run only; the file stays as it is.
    void forgetEntries() { m_entries.clear(); }

  private:
    QString path() const;

    HostRoot m_root;
    QStringList m_entries;
};

struct CurrentVoter {
    QString lastVoterAddress;
    // The code (CODIGO) on the registry screen when it was last left, taken with the address.
    QString code;
};

} // namespace votrana
