// The letter merge as the texts screen runs it: the voter read through the store, the letter
// put on the clipboard, and the word processor started for the user to paste it.
#include "standardtexts.h"

#include "launchers.h"
#include "logging.h"

#include <memory>

namespace votrana {
namespace {

// The record's own spelling of a field name, matched without regard to letter case.
std::optional<QString> StoredFieldName(const Table &t, const QString &name) {
    for (const QString &f : t.fieldNames())
        if (f.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return f;
    return std::nullopt;
}

} // namespace

std::optional<VoterFields> VoterFieldsForLetter(Store &store, const QString &code) {
    std::shared_ptr<Table> voters = store.open(Area::Voters);
    voters->setIndex(VoterIndex::Codigo);
    bool found = false;
    if (!code.trimmed().isEmpty()) {
        voters->seek(QStringLiteral("="), code);
        // Another voter in its place would get a letter meant for someone else.
        if (voters->noMatch())
            return std::nullopt;
        found = true;
    } else if (voters->recordCount() > 0) {
        voters->moveFirst();
        found = voters->hasCurrent();
    }
    return VoterFields([voters, found](const QString &field) -> std::optional<QString> {
        const std::optional<QString> name = StoredFieldName(*voters, field);
        if (!name)
            return std::nullopt;
        if (!found)
            return QString();
        QString value;
        RunStep(lcStore, "reading a voter field for a letter",
                [&] { value = voters->text(*name); });
        return value;
    });
}

QString VoterGoneMessage(const QString &code) {
    return QStringLiteral("O eleitor mostrado por último no cadastro (código ") + code.trimmed() +
           QStringLiteral(") não existe mais: foi excluído depois de mostrado.\r\n"
                          "A carta não foi montada; volte ao cadastro e escolha o eleitor.");
}

QString StandardTexts::MergeIntoWordProcessor(const QString &templateText) {
    LetterMergeSources sources;
    sources.voterShown =
        !m_current.code.trimmed().isEmpty() || !m_current.lastVoterAddress.trimmed().isEmpty();
    sources.dictionary = m_dictionary;
    sources.showMessage = [this](const QString &m) { m_services.dialogs.message(m); };
    sources.askAmount = [this](const QString &prompt) -> std::optional<QString> {
        const QString typed = m_services.dialogs.input(prompt);
        if (typed.trimmed().isEmpty())
            return std::nullopt; // a cancelled box answers the empty text
        return typed;
    };
    try {
        std::optional<VoterFields> fields = VoterFieldsForLetter(m_services.store, m_current.code);
        if (!fields) {
            m_services.dialogs.message(VoterGoneMessage(m_current.code), MsgIcon::Warning);
            return QString();
        }
        sources.voterField = std::move(*fields);
    } catch (const StoreError &e) {
        LogFailure(lcStore, __func__, e);
        // Without the voter table the letter still goes out, its voter fields left empty.
        sources.voterField = [](const QString &) -> std::optional<QString> { return QString(); };
    }
    const QString letter = MergeLetter(templateText, sources);
    m_clipboard.setText(letter);
    StartWordProcessor(m_services);
    return letter;
}

} // namespace votrana
