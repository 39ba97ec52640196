/*
 * Writes the report selection as a list through a VoterListWriter and tells the user the outcome.
 * prepare opens the file, write hands over each record until one fails, and finish closes the
 * writer and shows a written or error message. Only a written list makes finish return true.
 */
#include "reportexport.h"

#include "seams.h"

namespace votrana {

VoterListOutput::VoterListOutput(ExportFormat format, const QString &path, Dialogs &dialogs)
    : m_format(format), m_path(path), m_dialogs(dialogs) {}

bool VoterListOutput::prepare() {
    if (m_writer.open(m_format, m_path))
        return true;
    ExportOutcome failed;
    failed.error = m_writer.error();
    // The outcome carries only the error, shown as a warning.
    m_dialogs.message(ExportOutcomeMessage(failed, m_path), MsgIcon::Warning);
    return false;
}

void VoterListOutput::write(const Voter &record, const QString &, const QString &) {
    // After a failed row the rest are not tried: the file will not be put in place anyway.
    if (!m_failed)
        m_failed = !m_writer.write(record);
}

bool VoterListOutput::finish() {
    ExportOutcome out;
    // After a failed row, finish is not called, so the error shown is the writer's own from that
    // row.
    if (!m_failed && m_writer.finish()) {
        out.status = ExportOutcome::Written;
        out.written = m_writer.written();
    } else {
        out.error = m_writer.error();
    }
    m_dialogs.message(ExportOutcomeMessage(out, m_path), out.status == ExportOutcome::Written
                                                             ? MsgIcon::Information
                                                             : MsgIcon::Warning);
    return out.status == ExportOutcome::Written;
}

} // namespace votrana
