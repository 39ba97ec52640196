// The e-mail list: the selected voters' addresses, optionally with their names, in emails.txt.
#include "launchers.h"
#include "logging.h"
#include "reportoutputs.h"
#include "services.h"
#include "textfile.h"

#include <QFile>

namespace votrana {
namespace {

class EmailOutput : public ReportOutput {
  public:
    explicit EmailOutput(Services &s) : m_s(s), m_file(s.root.data(QStringLiteral("emails.txt"))) {}

    bool prepare() override {
        // Compared untrimmed, so " S" answers no, as the question has always worked.
        m_withName = m_s.dialogs.input(EmailQuestion(), QString(), QStringLiteral("S")).toUpper() ==
                     QStringLiteral("S");
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            qCWarning(lcApp) << "emails.txt:" << m_file.errorString();
            m_s.dialogs.message(SomethingWrongMessage());
            return false;
        }
        return true;
    }

    void write(const VoterSnapshot &r, const QString &) override {
        const QString line = EmailLine(r, m_withName);
        if (!line.isEmpty() && m_file.write(EncodeText(line + QStringLiteral("\r\n"))) < 0)
            m_failed = true;
    }

    bool finish() override {
        m_failed = !m_file.flush() || m_failed;
        m_file.close();
        if (m_failed) {
            qCWarning(lcApp) << "emails.txt:" << m_file.errorString();
            m_s.dialogs.message(SomethingWrongMessage());
            return false;
        }
        OpenInTextEditor(m_s, m_file.fileName());
        return true;
    }

    void abandon() override { m_file.close(); }

  private:
    Services &m_s;
    QFile m_file;
    bool m_withName = false;
    bool m_failed = false;
};

} // namespace

std::unique_ptr<ReportOutput> MakeEmailOutput(Services &services) {
    return std::make_unique<EmailOutput>(services);
}

} // namespace votrana
