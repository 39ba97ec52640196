// The e-mail list: the selected voters' addresses, optionally with their names, in emails.txt.
#include "launchers.h"
#include "logging.h"
#include "reportoutputs.h"
#include "services.h"
#include "textfile.h"

#include <QFile>

namespace votrana {
namespace {

// Names the records whose e-mail line holds characters the file's code page cannot hold; a long
// list is cut after its first records.
QString ReplacedCharactersMessage(const QString &file, const QStringList &records) {
    constexpr int kListed = 15;
    QString text = QStringLiteral("Algumas letras não existem no código de página do arquivo ") +
                   file +
                   QStringLiteral(" e foram gravadas como \"?\" nas linhas destas fichas:\r\n");
    text += records.mid(0, kListed).join(QStringLiteral("\r\n"));
    if (records.size() > kListed)
        text += QStringLiteral("\r\n... e mais ") + QString::number(records.size() - kListed) +
                QStringLiteral(" fichas.");
    return text + QStringLiteral("\r\n\r\nCorrija o nome ou o e-mail dessas fichas no cadastro.");
}

class EmailOutput : public ReportOutput {
  public:
    explicit EmailOutput(Services &s)
        : m_services(s), m_file(s.root.data(QStringLiteral("emails.txt"))) {}

    bool prepare() override {
        // Compared untrimmed, so " S" answers no, as the question has always worked.
        m_withName =
            m_services.dialogs.input(EmailQuestion(), QString(), QStringLiteral("S")).toUpper() ==
            QStringLiteral("S");
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            qCWarning(lcApp) << "emails.txt:" << m_file.errorString();
            m_services.dialogs.message(SomethingWrongMessage());
            return false;
        }
        return true;
    }

    void write(const Voter &r, const QString &, const QString &) override {
        qsizetype replaced = 0;
        const QString line = WithCodePageReplacements(EmailLine(r, m_withName), &replaced);
        if (replaced > 0)
            m_replacedIn << QStringLiteral("código ") + r.codigo.trimmed() + QStringLiteral(" (") +
                                r.nome.trimmed() + u')';
        if (!line.isEmpty() && m_file.write(EncodeText(line + QStringLiteral("\r\n"))) < 0)
            m_failed = true;
    }

    bool finish() override {
        m_failed = !m_file.flush() || m_failed;
        m_file.close();
        if (m_failed) {
            qCWarning(lcApp) << "emails.txt:" << m_file.errorString();
            m_services.dialogs.message(SomethingWrongMessage());
            return false;
        }
        if (!m_replacedIn.isEmpty())
            m_services.dialogs.message(ReplacedCharactersMessage(m_file.fileName(), m_replacedIn),
                                       MsgIcon::Warning);
        OpenInTextEditor(m_services, m_file.fileName());
        return true;
    }

    void abandon() override { m_file.close(); }

  private:
    Services &m_services;
    QFile m_file;
    bool m_withName = false;
    bool m_failed = false;
    QStringList m_replacedIn; // the records whose line lost characters to the code page
};

} // namespace

std::unique_ptr<ReportOutput> MakeEmailOutput(Services &services) {
    return std::make_unique<EmailOutput>(services);
}

} // namespace votrana
