#pragma once
// The entry of a new account in instalments: one record per instalment, a month apart, with
// consecutive codes, written together or not at all.

#include "accountrecord.h"

#include <memory>
#include <vector>

namespace votrana {

struct Services;
class Table;

struct EntryInput {
    QChar kind = QLatin1Char('R');
    QString date;      // "Data :"
    QString count;     // "Numero de parcelas :"
    QString titleMark; // "Titulo ou Previsão :"
    QString payForm;   // "Forma de pagamento :"
    QString description;
    QString amount;                 // "Valor de cada parcela :"
    QString document;               // "Nº Documento :"
    bool numberInstalments = true;  // " Incluir Parcelas."
    bool automaticDocuments = true; // " Automatica."
};

struct EntryResult {
    bool stored = false;
    bool badDate = false; // the focus goes back to the date box
    std::vector<AccountRecord> records;
};

// The description of instalment i of n, cut at 30 characters.
QString InstalmentDescription(const QString &typed, int i, int n, bool numberInstalments);
// Instalments one entry may make; more are refused.
constexpr int kMaxInstalments = 9999;
// The number typed in "Numero de parcelas": leading digits, blank or 0 meaning 1.
int InstalmentCount(const QString &typed);

class AccountEntry {
  public:
    explicit AccountEntry(Services &services);
    EntryResult store(const EntryInput &input);

  private:
    qint64 highestCode();

    Services &m_services;
    std::shared_ptr<Table> m_table;
};

} // namespace votrana
