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

constexpr int kAddressListLimit = 1000;

QString cityOf(const Table &cep) {
    return cep.text(CepField::Cidade) + QStringLiteral(" - ") + cep.text(CepField::Uf);
}

// A street name used as a plain fragment: the wildcard characters stand for themselves.
QString literalFragment(const QString &text) {
    QString out;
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
        return cep ? cep->recordCount() : 0;
    } catch (const StoreError &e) {
        LogFailure(lcStore, "postal-code count", e);
        return 0;
    }
}

void VoterRegistry::fillFromCep(const Table &cep, bool withAddress) {
    if (withAddress)
        m_screen.setBox(BoxAddress, cep.text(CepField::Endereco) + QStringLiteral(", "));
    m_screen.setBox(BoxDistrictName, cep.text(CepField::Bairro));
    m_screen.setBox(BoxCity, cityOf(cep));
}

bool VoterRegistry::LookupAddressByCep() {
    const QString box = m_screen.box(BoxCep);
    if (!m_screen.box(BoxAddress).isEmpty() || box.size() != 8)
        return false;
    const QString key = (box.left(5) + u'-' + box.mid(5, 3)).trimmed();
    Table *cep = cepTable();
    if (!cep)
        return false;
    try {
        cep->setIndex(CepIndex::ByCep);
        cep->seek(QStringLiteral("="), key);
        if (cep->noMatch())
            return false;
        fillFromCep(*cep, true);
        m_screen.setBox(BoxCep, key);
        m_screen.focusBox(BoxAddress);
        return true;
    } catch (const StoreError &e) {
        LogFailure(lcStore, "postal-code lookup", e);
        return false;
    }
}

void VoterRegistry::LookupCepByAddress() {
    if (CepRecordCount() < 10) {
        m_services.dialogs.message(QStringLiteral(
            "É Preciso instalar a base de dados CEP de sua região para usar este recurso."));
        return;
    }
    Table &cep = *cepTable();
    QString address = m_screen.box(BoxAddress);
    if (address.contains(u'?')) {
        address = address.left(address.size() - 1).toUpper();
        m_screen.setBox(BoxAddress, address);
    }
    try {
        cep.setIndex(CepIndex::ByStreet);
    } catch (const StoreError &e) {
        LogFailure(lcStore, "postal-code street index", e);
        return;
    }
    m_screen.setBox(BoxCep, QString());

    // Street type and name: "RUA DAS FLORES, 12" is R + DAS FLORES.
    qsizetype cut = -1;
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
        cep.seek(QStringLiteral(">="), key);
        if (!cep.noMatch() && cep.hasCurrent() && cep.text(CepField::Endereco) == key) {
            fillFromCep(cep, false);
            m_screen.setBox(BoxCep, cep.text(CepField::Cep));
            return;
        }
        QStringList entries;
        const FieldFilter filter{CepField::Endereco, literalFragment(street.toUpper()),
                                 FieldFilter::Contains};
        cep.moveFirst();
        for (bool on = cep.nextMatching(filter, true); on && entries.size() < kAddressListLimit;
             on = cep.nextMatching(filter, false))
            entries << cep.text(CepField::Cep) + QStringLiteral(" - ") +
                           cep.text(CepField::Endereco);
        m_screen.showAddressList(entries, QString::number(entries.size()) +
                                              QStringLiteral(" endereços encontrados"));
    } catch (const StoreError &e) {
        LogFailure(lcStore, __func__, e);
    }
}

void VoterRegistry::ChooseAddress(const QString &entry) {
    m_screen.hideAddressList();
    const QString code = entry.left(9).trimmed();
    try {
        auto cepTable = m_services.store.open(Area::PostalCodes);
        Table &cep = *cepTable;
        cep.setIndex(CepIndex::ByCep);
        cep.seek(QStringLiteral("="), code);
        if (cep.noMatch())
            return;
        fillFromCep(cep, true);
        m_screen.setBox(BoxCep, cep.text(CepField::Cep));
        m_screen.focusBox(BoxAddress);
    } catch (const StoreError &e) {
        LogFailure(lcStore, __func__, e);
    }
}

// The installer is the main window's too; one routine serves both.
void VoterRegistry::InstallCepBase() {
    RunCepInstaller(m_services);
}

} // namespace votrana
