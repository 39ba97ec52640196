#pragma once
// Handing work to the host's programs: dialer, browser and mail, word processor, text editor,
// calculator. Each starts its program through the shell seam and returns at once; when the
// program cannot be started the user is told, with the setting that names it.

#include "services.h"

#include <QUrl>

namespace votrana {

// The speed-dial file the dialer reads, and the copy of the previous list.
QString DialerFile(const HostRoot &root);
void DialContact(Services &s, const QString &name, const QString &phone);
// The mailto address for the address at the start of text, percent-encoded; empty without one.
QUrl MailUrl(const QString &text);
void OpenAddress(Services &s, const QString &text);
// Opens a web or mail address with the desktop's program; false (the user told) when none could.
bool OpenWebAddress(Services &s, const QUrl &url);
void StartWordProcessor(Services &s);
// False (the user told, the file's place too) when no program could open the file.
bool OpenInTextEditor(Services &s, const QString &path);
void StartCalculator(Services &s);
// The lines that follow a launcher's failure message: the command of the setting field and
// how to change it.
QString ProgramSettingHint(const Services &s, const QString &field);

} // namespace votrana
