// The postal-code base in both directions (a CEP fills the address, a street finds its CEP) and
// the installer that fetches a state's base.
#include "cepinstaller.h"
#include "fields.h"
#include "logging.h"
#include "registry.h"
#include "schema.h"
#include "voterrecord.h"

#include <QUrl>

namespace votrana {
namespace {

// Caps the entries gathered in one street search, so a short fragment that matches much of the
// base still builds a bounded list. The count shown is of the entries kept, not of all matches.
constexpr int kAddressListLimit = 1000;

QString cityOf(const Table &cep) {
    // The city box reads "Cidade - UF": a city "CAMPINAS" with UF "SP" gives "CAMPINAS - SP".
    return cep.text(CepField::Cidade) + QStringLiteral(" - ") + cep.text(CepField::Uf);
}

// A street name used as a plain fragment: the wildcard characters stand for themselves.
QString literalFragment(const QString &text) {
    QString out;
    // Each of * ? # [ is wrapped in brackets, so "R. 12*" becomes "R. 12[*]".
    for (QChar c : text) {
        if (c == u'*' || c == u'?' || c == u'#' || c == u'[')
            out += u'[' + QString(c) + u']';
        else
            out += c;
    }
    return out;
}

} // namespace

Table *VoterRegistry::cepTable() {
    // The table is opened once and kept in m_cep. On failure the error is logged and null is
    // returned, and m_cep stays empty, so the next call tries again.
    if (!m_cep) {
        try {
            m_cep = m_services.store.open(Area::PostalCodes);
        } catch (const StoreError &e) {
            LogFailure(lcStore, "open postal codes", e);
            return nullptr;
        }
    }
    return m_cep.get();
}

qint64 VoterRegistry::CepRecordCount() {
    Table *cep = cepTable();
    try {
        // A missing base and a failed count both read as zero records.
        return cep ? cep->recordCount() : 0;
    } catch (const StoreError &e) {
        LogFailure(lcStore, "postal-code count", e);
        return 0;
    }
}

void VoterRegistry::fillFromCep(const Table &cep, bool withAddress, VoterConsult &out) {
    // The street goes in with a trailing ", " so the number can be typed after it. With
    // withAddress false, the address box is left as the user typed it.
    if (withAddress)
        out.boxes.emplace_back(int(BoxAddress),
                               cep.text(CepField::Endereco) + QStringLiteral(", "));
    out.boxes.emplace_back(int(BoxDistrictName), cep.text(CepField::Bairro));
    out.boxes.emplace_back(int(BoxCity), cityOf(cep));
}

std::optional<VoterConsult> VoterRegistry::LookupAddressByCep(const QString &cep,
                                                              const QString &address) {
    // The lookup runs only for an eight-character CEP while the address is still empty, so an
    // address already typed is never overwritten.
    if (!address.isEmpty() || cep.size() != 8)
        return std::nullopt;
    // Builds the key in the base's "NNNNN-NNN" form: "13010000" becomes "13010-000".
    const QString key = (cep.left(5) + u'-' + cep.mid(5, 3)).trimmed();
    Table *base = cepTable();
    if (!base)
        return std::nullopt;
    try {
        base->setIndex(CepIndex::ByCep);
        base->seek(QStringLiteral("="), key);
        if (base->noMatch())
            return std::nullopt;
        VoterConsult out;
        fillFromCep(*base, true, out);
        out.boxes.emplace_back(int(BoxCep), key);
        out.focus = BoxAddress;
        return out;
    } catch (const StoreError &e) {
        LogFailure(lcStore, "postal-code lookup", e);
        return std::nullopt;
    }
}

VoterConsult VoterRegistry::LookupCepByAddress(const QString &typed) {
    VoterConsult out;
    // A base with fewer than ten records is treated as not installed. This also means cepTable
    // below has already opened the table.
    if (CepRecordCount() < 10) {
        out.messages.push_back({QStringLiteral(
            "É Preciso instalar a base de dados CEP de sua região para usar este recurso.")});
        return out;
    }
    Table &cep = *cepTable();
    QString address = typed;
    // A "?" anywhere asks for the text in upper case in the box, but only the last character is
    // dropped.
    if (address.contains(u'?')) {
        address = address.left(address.size() - 1).toUpper();
        out.boxes.emplace_back(int(BoxAddress), address);
    }
    try {
        cep.setIndex(CepIndex::ByStreet);
    } catch (const StoreError &e) {
        LogFailure(lcStore, "postal-code street index", e);
        return out;
    }
    out.boxes.emplace_back(int(BoxCep), QString());

    // Street type and name: "RUA DAS FLORES, 12" is R + DAS FLORES.
    qsizetype cut = -1;
    // The type is the text before the first blank or dot within the first fifteen characters; if
    // there is none, the whole text is the type and the street is empty. "AVENIDA PAULISTA, 1000"
    // gives type "AVENIDA", street "PAULISTA" and key "AV PAULISTA".
    for (qsizetype i = 0; i < std::min<qsizetype>(15, address.size()); ++i) {
        if (address.at(i) == u' ' || address.at(i) == u'.') {
            cut = i;
            break;
        }
    }
    QString type = cut < 0 ? address : address.left(cut);
    const QString rest = cut < 0 ? QString() : address.mid(cut + 1).trimmed();
    const qsizetype comma = rest.indexOf(u',');
    const QString street = (comma >= 0 ? rest.left(comma) : rest.left(100)).trimmed();
    if (type.toUpper() == QStringLiteral("AVENIDA"))
        type = QStringLiteral("AV");
    else if (type.toUpper() == QStringLiteral("RUA"))
        type = QStringLiteral("R");
    const QString key = (type + u' ' + street).trimmed().toUpper();

    try {
        // An exact key match fills the boxes at once. Otherwise every record whose street contains
        // the street name is listed as "CEP - street", from the first record on, up to the limit.
        cep.seek(QStringLiteral(">="), key);
        if (!cep.noMatch() && cep.hasCurrent() && cep.text(CepField::Endereco) == key) {
            fillFromCep(cep, false, out);
            out.boxes.emplace_back(int(BoxCep), cep.text(CepField::Cep));
            return out;
        }
        QStringList entries;
        const FieldFilter filter{CepField::Endereco, literalFragment(street.toUpper()),
                                 FieldFilter::Contains};
        cep.moveFirst();
        for (bool on = cep.nextMatching(filter, true); on && entries.size() < kAddressListLimit;
             on = cep.nextMatching(filter, false))
            entries << cep.text(CepField::Cep) + QStringLiteral(" - ") +
                           cep.text(CepField::Endereco);
        out.addressListText =
            QString::number(entries.size()) + QStringLiteral(" endereços encontrados");
        out.addressList = std::move(entries);
    } catch (const StoreError &e) {
        LogFailure(lcStore, __func__, e);
    }
    return out;
}

VoterConsult VoterRegistry::ChooseAddress(const QString &entry) {
    VoterConsult out;
    out.hideAddressList = true;
    // The first nine characters of an entry are the CEP in the "NNNNN-NNN" form that
    // LookupCepByAddress lists.
    const QString code = entry.left(9).trimmed();
    try {
        auto cepTable = m_services.store.open(Area::PostalCodes);
        Table &cep = *cepTable;
        cep.setIndex(CepIndex::ByCep);
        cep.seek(QStringLiteral("="), code);
        if (cep.noMatch())
            return out;
        fillFromCep(cep, true, out);
        out.boxes.emplace_back(int(BoxCep), cep.text(CepField::Cep));
        out.focus = BoxAddress;
    } catch (const StoreError &e) {
        LogFailure(lcStore, __func__, e);
    }
    return out;
}

// The installer is the main window's too; one routine serves both.
void VoterRegistry::InstallCepBase() {
    RunCepInstaller(m_services);
}

} // namespace votrana
