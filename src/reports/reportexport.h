#pragma once
// The reports screen's selection written out as a list (CSV, XLSX or vCards) instead of printed:
// an output of the selection pass, so that exactly the voters the filters select are written.

#include "reportoutputs.h"
#include "voterexport.h"

namespace votrana {

class Dialogs;

class VoterListOutput : public ReportOutput {
  public:
    VoterListOutput(ExportFormat format, const QString &path, Dialogs &dialogs);
    bool prepare() override;
    void write(const Voter &record, const QString &name, const QString &summary) override;
    bool finish() override;
    qint64 written() const { return m_writer.written(); }
    QString error() const { return m_writer.error(); }

  private:
    ExportFormat m_format;
    QString m_path;
    Dialogs &m_dialogs;
    VoterListWriter m_writer;
    bool m_failed = false;
};

} // namespace votrana
