#pragma once
// The class of each row of a list being brought into the registry: new, the same person as a
// voter already there (or as an earlier row), a probable duplicate for the user to decide, or
// rejected. Rows and voters are matched through 64-bit keys in hash tables, so classifying n rows
// against m voters costs n + m, never n × m.

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace votrana {

// What a row or a voter is matched by, already normalised: the CPF's eleven digits when it passed
// its check, the folded name (NameKey), the birth date and the phones' DDD-and-number keys.
struct PersonKeys {
    QString cpf;
    QString nameKey;
    QDate birth;
    QStringList phoneKeys;
};

struct ImportRow {
    qint64 fileRow = 0;
    PersonKeys keys;
    // Set when normalising could not read a value the row needs; the row is then rejected.
    QString rejectReason;
};

enum class ImportClass { New, SamePerson, ProbableDuplicate, Rejected };

struct ImportVerdict {
    ImportClass kind = ImportClass::New;
    // The voter or the earlier row matched; 0 when none.
    qint64 registryCode = 0;
    qint64 fileRow = 0;
    QString reason;
};

class ImportClassifier {
  public:
    void reserve(qsizetype voters);
    void addRegistryVoter(qint64 code, const PersonKeys &keys);
    // Classifies one row in the file's order; a row that is not rejected is remembered, so a
    // later row can match it.
    ImportVerdict classify(const ImportRow &row);

  private:
    struct Known {
        qint64 code = 0;
        qint64 fileRow = 0;
        quint64 cpf = 0;
    };
    void remember(const Known &known, const PersonKeys &keys);
    // A key's first person in a plain hash, the rare others beside it: most keys name one.
    struct KeyIndex {
        QHash<quint64, int> first;
        QMultiHash<quint64, int> more;
    };
    void insertUnlessShadowed(KeyIndex &index, quint64 key, int known);
    // The first known person under a key whose CPF does not tell them apart from this one.
    int match(const KeyIndex &index, quint64 key, quint64 cpf) const;

    QList<Known> m_known;
    QHash<quint64, int> m_byCpf;
    KeyIndex m_byNameBirth;
    KeyIndex m_byNamePhone;
};

} // namespace votrana
