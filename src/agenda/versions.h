#pragma once
// The versions browser over the saves of the day pages, and the page printout's data.

#include "services.h"

#include <QHash>
#include <QList>
#include <optional>

namespace votrana {

inline const QString kBadRangeMessage =
    QStringLiteral("As datas expecificadas estao erradas , favor verificar !!!");

class VersionsBrowser {
  public:
    explicit VersionsBrowser(Services &s);

    // The range boxes as the screen opens: thirty days back to today.
    QString initialStart() const;
    QString initialEnd() const;

    // Puts the stamps of the owner's versions whose day lies in the range at the top of list,
    // the last saved first; false (the message shown) when a box is not a date.
    bool search(const QString &start, const QString &end, const QString &owner, QStringList &list);
    // The page of the version at or after the stamp; nothing when there is none (the stamp
    // shown in a box).
    std::optional<QString> pageOfStamp(const QString &stamp);

  private:
    Services &m_services;
    std::shared_ptr<Table> m_versions;
};

// Empties the report table and writes the page record; the row it holds comes back for the
// preview. StoreError when the table cannot be written.
QHash<QString, QString> PreparePagePrint(Services &s, const QString &owner, const QString &dayKey,
                                         const QString &page);

} // namespace votrana
